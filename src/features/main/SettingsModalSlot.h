#pragma once

#include <QWidget>

// The panel the settings modal is shown on, empty until the settings screens fill it.
class SettingsModalSlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 560;

    explicit SettingsModalSlot(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

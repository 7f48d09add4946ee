#pragma once

#include <QString>
#include <QWidget>

// "Issues Found", and the "Copy & Insert" bar; optionally a check badge on its corner.
class FramedPreview : public QWidget {
    Q_OBJECT
public:
    explicit FramedPreview(bool checked, QWidget* parent = nullptr);
    bool checked() const { return m_checked; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_checked;
};

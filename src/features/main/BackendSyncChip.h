#pragma once

#include "controls/OverlayIcon.h"
#include "models/BackendSyncState.h"

#include <QWidget>

// A 24-high pill telling where the user's data lives: local only, or ready for the cloud.
class BackendSyncChip : public QWidget {
    Q_OBJECT
public:
    explicit BackendSyncChip(QWidget* parent = nullptr);
    void setState(const BackendSyncState& state);
    const QString& label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    OverlayIcon m_icon = OverlayIcon::storage;
    QColor m_color;
};

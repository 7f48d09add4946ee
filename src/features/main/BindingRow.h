#pragma once

#include "models/QuickTemplate.h"

#include <QWidget>

#include <functional>

class KeycapBadge;
class PaintedText;
class TextLinkButton;

// One quick-template binding: the combination as keycaps, the template's icon and title, and
// "Edit" and "Remove". A binding the desktop would not take says so, with the reason.
class BindingRow : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // `inactiveReason` is empty while the combination works.
    BindingRow(const QString& combo, const QuickTemplate& shown, const QString& inactiveReason,
               Action edit, Action remove, QWidget* parent = nullptr);

    QStringList keycaps() const;
    const QString& title() const { return m_title; }
    bool isActive() const { return m_inactive.isEmpty(); }
    // "Not active: " and the reason, or empty.
    QString statusText() const;
    TextLinkButton* editButton() const { return m_edit; }
    TextLinkButton* removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_inactive;
    KeycapBadge* m_keycaps;
    PaintedText* m_status = nullptr;
    TextLinkButton* m_edit;
    TextLinkButton* m_remove;
};

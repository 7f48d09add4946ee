#pragma once

#include "features/settings/CardFrame.h"

#include <QString>

class PaintedText;
class QVBoxLayout;

// One row of the settings: a card with a title (and an optional pill tag beside it), an
// optional description under it, and a control at the right.
class SettingCard : public CardFrame {
    Q_OBJECT
public:
    SettingCard(QString title, QString description = {}, QWidget* control = nullptr,
                QString tag = {}, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString description() const;
    void setDescription(const QString& description);
    QWidget* control() const { return m_control; }
    // Puts a widget under the description, across the card (a capture box, a notice).
    void addBelow(QWidget* widget);

private:
    QString m_title;
    PaintedText* m_description;
    QWidget* m_control;
    QVBoxLayout* m_text;
};

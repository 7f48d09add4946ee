#pragma once

#include <QString>
#include <QWidget>

class AnimatedValue;

// The settings header's title; a new title cross-fades with the one it replaces.
class SettingsTitle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 200;

    explicit SettingsTitle(QString text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    // The new title's share of the fade, 0..1.
    qreal fade() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QString m_previous;
    AnimatedValue* m_fade;
};

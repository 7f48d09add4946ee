#pragma once

#include <QStringList>
#include <QWidget>

enum class KeycapSize { small, medium };

// A key combination as a row of keycaps: one per character of its text, or one per key name.
class KeycapBadge : public QWidget {
    Q_OBJECT
public:
    explicit KeycapBadge(const QString& combination, KeycapSize size = KeycapSize::medium,
                         QWidget* parent = nullptr);

    void setCombination(const QString& combination);
    // Keycaps that read whole key names ("Super", "Shift", "E"); the combination is their text.
    void setKeys(const QStringList& keys);
    QString combination() const { return m_combination; }
    // What each keycap shows, in order.
    QStringList keycaps() const { return m_keycaps; }

    // One entry per Unicode character (a surrogate pair stays together).
    static QStringList splitCharacters(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Metrics;
    Metrics metrics() const;
    QList<qreal> capWidths() const;

    QString m_combination;
    QStringList m_keycaps;
    KeycapSize m_size;
};

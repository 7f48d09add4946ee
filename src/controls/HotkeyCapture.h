#pragma once

#include <QWidget>

#include <functional>

// Listens for one key combination at a time and reports it as combination text ("⇧⌘K").
// It keeps listening until the caller removes it.
class HotkeyCapture : public QWidget {
    Q_OBJECT
public:
    using CapturedAction = std::function<void(const QString&)>;

    HotkeyCapture(CapturedAction captured, QString hint, QWidget* parent = nullptr);

    QString hint() const { return m_hint; }
    QSize sizeHint() const override;

    // The combination text for a key press, or an empty text for a modifier key alone. The key
    // code (the event's native scan code, 0 for none) names the key when Shift changed it.
    static QString combinationText(Qt::KeyboardModifiers modifiers, int key,
                                   const QString& text = {}, quint32 nativeScanCode = 0);
    static bool isModifierKey(int key);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CapturedAction m_captured;
    QString m_hint;
    bool m_shownOnce = false;
};

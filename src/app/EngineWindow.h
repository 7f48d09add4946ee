#pragma once

#include <QPointer>
#include <QWidget>

// The top-level window of one engine; the engine's root screen fills it.
class EngineWindow : public QWidget {
    Q_OBJECT
public:
    explicit EngineWindow(QWidget* parent = nullptr);
    void setRoot(QWidget* root);
    QWidget* root() const { return m_root; }

private:
    QPointer<QWidget> m_root;
};

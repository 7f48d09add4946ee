#pragma once

#include <QWidget>

#include <functional>

class IconButton;

// The composer's top line: the code-bracket badge, the "vellaro." logotype and the close
// control. It shows the move cursor: the card under it moves the window.
class IslandDragHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 18;

    explicit IslandDragHeader(std::function<void()> onClose, QWidget* parent = nullptr);

    IconButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconButton* m_close;
};

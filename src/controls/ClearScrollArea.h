#pragma once

#include <QScrollArea>

// A frameless vertical scroll area that lets the screen's own background show through; its
// content widget is made see-through too.
class ClearScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit ClearScrollArea(QWidget* parent = nullptr);
    void setContent(QWidget* content);
};

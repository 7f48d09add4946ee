#pragma once

#include <QScrollArea>

// A scroll area that lets the panel under it show through, with thin rounded scroll bars in
// the theme's colours instead of the platform's.
class QuietScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit QuietScrollArea(QWidget* parent = nullptr);
    // Sets the content and keeps it transparent (QScrollArea would fill it).
    void setContent(QWidget* content);
};

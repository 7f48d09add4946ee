#pragma once

#include <QWidget>

// The command center's middle when no project is linked.
class EmptyProjectCommand : public QWidget {
    Q_OBJECT
public:
    explicit EmptyProjectCommand(QWidget* parent = nullptr);
};

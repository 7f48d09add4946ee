/*
 * Hosts one root widget in a margin-free, zero-spacing vertical layout; setting a new root
 * schedules the old one for deletion and adds the new one.
 */
#include "app/EngineWindow.h"

#include <QVBoxLayout>

EngineWindow::EngineWindow(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void EngineWindow::setRoot(QWidget* root) {
    if (m_root)
        m_root->deleteLater();
    m_root = root;
    layout()->addWidget(root);
}

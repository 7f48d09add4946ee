/*
 * Base of every tab page: a vertical column with fixed margins and spacing that subclasses fill
 * with cards and labels. store runs a write coroutine detached and calls refresh once it
 * completes.
 */
#include "features/settings/SettingsPage.h"

#include "controls/PaintedText.h"
#include "core/Async.h"
#include "theme/AppTheme.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// The page is held weakly because a tab switch can delete it while the write runs; the refresh is
// then skipped, but the write still finishes.
QCoro::Task<> thenRefresh(QPointer<SettingsPage> page, QCoro::Task<> write) {
    co_await std::move(write);
    if (page)
        page->refresh();
}
} // namespace

SettingsPage::SettingsPage(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(0, 0, 8, 24);
    m_column->setSpacing(10);
}

void SettingsPage::addSectionLabel(const QString& text) {
    // Adds a 10-pixel gap on top of the column spacing, so a group label stands apart from the
    // cards above it.
    m_column->addSpacing(10);
    m_column->addWidget(new PaintedText(text, AppTheme::dark().sectionLabel()));
}

void SettingsPage::store(QCoro::Task<> write) {
    async::startDetached(thenRefresh(this, std::move(write)), "settings");
}

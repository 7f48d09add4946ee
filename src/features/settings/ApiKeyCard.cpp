/*
 * Shows one AI-service secret as a card that switches between a "Key saved" row and an entry row,
 * depending on where AiServiceSetup says the secret comes from. refresh is the one place that
 * decides which rows are visible, and Replace, Save and Remove each end by calling it. Save and
 * Remove run as detached coroutines against the setup and report a refusal in the red text under
 * the rows. The m_replacing flag lets a stored key be overwritten without removing it first.
 */
#include "features/settings/ApiKeyCard.h"

#include "controls/GhostButtonSmall.h"
#include "controls/PaintedText.h"
#include "controls/TextLinkButton.h"
#include "core/Async.h"
#include "features/main/AuthField.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace {

// A source of none breaks out of the switch to a hint that differs for the Gemini key and the
// verifier key.
QString describe(AiServiceSetup::Source source, AiServiceSetup::Secret secret) {
    switch (source) {
    case AiServiceSetup::Source::keyring:
        return QStringLiteral("Kept in the desktop keyring.");
    case AiServiceSetup::Source::configFile:
        return QStringLiteral("Kept in config.json, readable by you only.");
    case AiServiceSetup::Source::environment:
        return QStringLiteral("Set by %1, which wins over a saved key.")
            .arg(AiServiceSetup::environmentName(secret));
    case AiServiceSetup::Source::none:
        break;
    }
    return secret == AiServiceSetup::Secret::geminiApiKey
               ? QStringLiteral("Needed for live analyses. A saved key is never shown again.")
               : QStringLiteral("The verifier's key. A saved key is never shown again.");
}

} // namespace

ApiKeyCard::ApiKeyCard(AiServiceSetup& setup, AiServiceSetup::Secret secret, QString title,
                       QWidget* parent)
    : SettingCard(std::move(title), {}, nullptr, {}, parent)
    , m_setup(setup)
    , m_secret(secret) {
    const AppTheme& t = AppTheme::dark();
    m_savedRow = new QWidget;
    auto* saved = new QHBoxLayout(m_savedRow);
    saved->setContentsMargins(0, 0, 0, 0);
    saved->setSpacing(6);
    const TextStyle note = t.ui(13, {.color = t.palette.secondaryText});
    saved->addWidget(new PaintedText(QStringLiteral("Key saved"), note), 0, Qt::AlignVCenter);
    saved->addWidget(new PaintedText(QStringLiteral("\u00b7"), note), 0, Qt::AlignVCenter);
    // Replace only opens the entry row: the stored key stays in place until a new one is saved.
    // Focus moves to the field so the user can type straight away.
    m_replace = new TextLinkButton(QStringLiteral("Replace"), [this] {
        m_replacing = true;
        refresh();
        m_field->edit()->setFocus();
    });
    saved->addWidget(m_replace, 0, Qt::AlignVCenter);
    saved->addWidget(new PaintedText(QStringLiteral("\u00b7"), note), 0, Qt::AlignVCenter);
    m_remove = new TextLinkButton(QStringLiteral("Remove"),
                                  [this] { async::startDetached(remove(), "remove key"); });
    saved->addWidget(m_remove, 0, Qt::AlignVCenter);
    saved->addStretch(1);
    addBelow(m_savedRow);

    m_entryRow = new QWidget;
    auto* entry = new QHBoxLayout(m_entryRow);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->setSpacing(10);
    m_field = new AuthField(QStringLiteral("API key"), true);
    entry->addWidget(m_field, 1);
    m_save = new GhostButtonSmall(QStringLiteral("Save"),
                                  [this] { async::startDetached(save(), "save key"); });
    entry->addWidget(m_save, 0, Qt::AlignBottom);
    connect(m_field->edit(), &QLineEdit::returnPressed, this,
            [this] { async::startDetached(save(), "save key"); });
    addBelow(m_entryRow);

    // The problem text starts empty and hidden; showProblem keeps its visibility tied to whether
    // it has any text.
    m_problem = new PaintedText({}, t.ui(12, {.color = t.palette.danger}), 0);
    addBelow(m_problem);
    showProblem({});
    refresh();
}

QString ApiKeyCard::problem() const {
    return m_problem->text();
}

void ApiKeyCard::showProblem(const QString& problem) {
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

// Rows by source: a stored key (keyring or config file) shows the saved row, or the entry row
// while replacing. An environment key shows neither row, only the description. No key shows the
// entry row.
void ApiKeyCard::refresh() {
    const AiServiceSetup::Source source = m_setup.source(m_secret);
    setDescription(describe(source, m_secret));
    const bool stored =
        source == AiServiceSetup::Source::keyring || source == AiServiceSetup::Source::configFile;
    // Leaving the stored state also ends a replace, so after a Remove the card is not left in
    // replace mode.
    if (!stored)
        m_replacing = false;
    m_savedRow->setVisible(stored && !m_replacing);
    m_entryRow->setVisible(source != AiServiceSetup::Source::environment &&
                           (!stored || m_replacing));
}

// The typed text is read before the await, so edits made during the save do not change what is
// sent. The self pointer stops the coroutine if the card was deleted in the meantime.
QCoro::Task<> ApiKeyCard::save() {
    QPointer<ApiKeyCard> self(this);
    const QString typed = m_field->text();
    const Result<void> done = co_await m_setup.saveSecret(m_secret, typed);
    if (!self)
        co_return;
    // On failure the typed key stays in the field and replace mode stays on, so the user can
    // correct it and try again.
    if (done) {
        // The key leaves the field at once: nothing on screen holds it any more.
        m_field->edit()->clear();
        m_replacing = false;
    }
    showProblem(done ? QString() : done.error());
    refresh();
}

// Remove leaves the field alone. refresh then derives the rows from whatever source the setup
// reports afterwards.
QCoro::Task<> ApiKeyCard::remove() {
    QPointer<ApiKeyCard> self(this);
    const Result<void> done = co_await m_setup.removeSecret(m_secret);
    if (!self)
        co_return;
    showProblem(done ? QString() : done.error());
    refresh();
}

/*
 * A settings card with one text field and a Save button. Save hands the typed value to a coroutine
 * supplied by the caller and shows any refusal below the field. show pushes the current value in
 * from outside. It leaves the field alone while the user is focused on it or has unsaved edits,
 * tracked by QLineEdit's modified flag; a successful save clears that flag.
 */
#include "features/settings/ConfigTextCard.h"

#include "controls/GhostButtonSmall.h"
#include "controls/PaintedText.h"
#include "core/Async.h"
#include "features/main/AuthField.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

// The description is also kept in m_description so that show can restore it after a locked note
// replaced it.
ConfigTextCard::ConfigTextCard(QString title, QString description, QString fieldLabel,
                               SaveAction save, QWidget* parent)
    : SettingCard(std::move(title), description, nullptr, {}, parent)
    , m_saveAction(std::move(save))
    , m_description(std::move(description)) {
    const AppTheme& t = AppTheme::dark();
    m_row = new QWidget;
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_field = new AuthField(std::move(fieldLabel), false);
    row->addWidget(m_field, 1);
    m_save = new GhostButtonSmall(QStringLiteral("Save"),
                                  [this] { async::startDetached(this->save(), "save setting"); });
    row->addWidget(m_save, 0, Qt::AlignBottom);
    connect(m_field->edit(), &QLineEdit::returnPressed, this,
            [this] { async::startDetached(this->save(), "save setting"); });
    addBelow(m_row);
    m_problem = new PaintedText({}, t.ui(12, {.color = t.palette.danger}), 0);
    m_problem->hide();
    addBelow(m_problem);
}

void ConfigTextCard::show(const QString& value, bool locked, const QString& lockedNote) {
    setDescription(locked ? lockedNote : m_description);
    m_row->setVisible(!locked);
    // Example: the user types a new model name, doesn't save, and clicks elsewhere. The modified
    // flag stays true, so a refresh caused by another change does not overwrite the typing.
    if (!m_field->edit()->hasFocus() && !m_field->edit()->isModified())
        m_field->edit()->setText(value);
}

QString ConfigTextCard::problem() const {
    return m_problem->text();
}

QCoro::Task<> ConfigTextCard::save() {
    QPointer<ConfigTextCard> self(this);
    const Result<void> done = co_await m_saveAction(m_field->text());
    // Stops if the card was deleted while the save action was awaited.
    if (!self)
        co_return;
    m_problem->setText(done ? QString() : done.error());
    m_problem->setVisible(!done);
    // Clearing the flag lets the next show replace the field with the value the setup actually
    // kept.
    if (done)
        m_field->edit()->setModified(false);
}

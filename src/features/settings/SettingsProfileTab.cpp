/*
 * Builds the Profile settings page and keeps it in step with the stored settings and the profile
 * held by AppState. The constructor stacks three parts in order: the top card (avatar, colour
 * swatches and name fields), the preference card, which is built only if a profile exists at that
 * moment, and the account cards. It then calls refresh(). Chip and tone actions read the latest
 * profile from AppState, build a changed copy and hand it to saveProfile, which saves it detached
 * and then flashes the "Saved" note. Clicks do not mark chips themselves; refresh() is where
 * swatches, chips and tone get their selection from stored state.
 */
#include "features/settings/SettingsProfileTab.h"

#include "app/AppState.h"
#include "controls/ChipFlow.h"
#include "controls/GhostButtonSmall.h"
#include "controls/PaintedText.h"
#include "controls/SegmentedControl.h"
#include "controls/SelectChip.h"
#include "core/Async.h"
#include "features/main/AuthField.h"
#include "features/main/ProfileAvatar.h"
#include "features/settings/CardFrame.h"
#include "features/settings/ColorSwatch.h"
#include "features/settings/SettingCard.h"
#include "services/stores/SettingsService.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each tool's stored value and its chip label are the same string, and profiles keep these strings
// in primaryTools, so renaming one here leaves stored profiles naming a tool that no chip matches.
const QStringList kTools = {QStringLiteral("Cursor"),      QStringLiteral("Windsurf"),
                            QStringLiteral("Claude Code"), QStringLiteral("Codex"),
                            QStringLiteral("v0"),          QStringLiteral("GitHub Copilot"),
                            QStringLiteral("Other")};

// Which group a preference chip belongs to, and the value it stands for.
const char* kGroup = "preferenceGroup";
// These are dynamic property names; refresh() reads both back from each chip to decide its
// selection, so they must match what buildPreferences sets.
const char* kValue = "preferenceValue";

// The label is made without a parent; the layout it is added to reparents it to the card.
PaintedText* groupTitle(const QString& text) {
    return new PaintedText(text, AppTheme::dark().ui(13, {.weight = QFont::DemiBold}));
}

} // namespace

// A function-local static, so the list is built once on first use; its order is the left-to-right
// order of the swatch row.
const QList<quint32>& SettingsProfileTab::avatarColors() {
    static const QList<quint32> colors = {0xFFFF6B35, 0xFFD94F1E, 0xFF6B3620,
                                          0xFFE8B98A, 0xFF7A5CFA, 0xFF3D7EFF};
    return colors;
}

SettingsProfileTab::SettingsProfileTab(AppState& state, QWidget* parent)
    : SettingsPage(parent)
    , m_state(state) {
    column()->addWidget(buildTopCard());
    // Without a profile here, m_chips stays empty and m_tone stays null, and a profile that
    // appears later does not add the card.
    if (const std::optional<UserProfile> profile = m_state.profile())
        buildPreferences(*profile);
    buildAccountCards();
    column()->addStretch(1);
    // The build steps create every chip unselected, so this call is what first shows the stored
    // choices.
    refresh();
}

QWidget* SettingsProfileTab::buildTopCard() {
    const AppTheme& t = AppTheme::dark();
    const SettingsService& settings = m_state.services().settings;
    auto* card = new CardFrame;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    // A click on the avatar opens or closes the swatch row.
    m_avatar = new ProfileAvatar([this] { toggleSwatches(); }, 36);
    m_avatar->setToolTip(QStringLiteral("Change avatar color"));
    m_avatar->setAccessibleName(QStringLiteral("Change avatar color"));
    header->addWidget(m_avatar);
    header->addWidget(
        new PaintedText(QStringLiteral("Profile"), t.ui(14, {.weight = QFont::DemiBold})));
    m_saved = new PaintedText(QStringLiteral("Saved"), t.ui(12, {.color = t.palette.accent}));
    m_saved->hide();
    header->addWidget(m_saved, 0, Qt::AlignVCenter);
    header->addStretch(1);
    column->addLayout(header);

    m_swatchRow = new QWidget;
    auto* swatches = new QHBoxLayout(m_swatchRow);
    swatches->setContentsMargins(0, 0, 0, 0);
    swatches->setSpacing(8);
    // The stored avatar colour is a qint64, so the ARGB value is widened before comparing; for
    // example 0xFF000000 becomes 4278190080, not a negative number.
    for (const quint32 color : avatarColors()) {
        auto* swatch =
            new ColorSwatch(QColor::fromRgba(color), qint64(color) == settings.avatarColor(),
                            [this, color] { chooseColor(color); });
        m_swatches << swatch;
        swatches->addWidget(swatch);
    }
    swatches->addStretch(1);
    // The row starts closed and opens only through toggleSwatches().
    m_swatchRow->hide();
    column->addWidget(m_swatchRow);

    auto* names = new QHBoxLayout;
    names->setSpacing(12);
    m_first = new AuthField(QStringLiteral("First name"), false);
    m_first->edit()->setText(settings.firstName());
    m_last = new AuthField(QStringLiteral("Last name"), false);
    m_last->edit()->setText(settings.lastName());
    for (AuthField* field : {m_first, m_last}) {
        // Only textEdited, which Qt emits for user typing and not for setText, marks the names as
        // changed, so prefilling the fields above does not enable Save name.
        connect(field->edit(), &QLineEdit::textEdited, this, [this] {
            m_namesChanged = true;
            m_saveName->setDimmed(false);
        });
        names->addWidget(field, 1);
    }
    column->addLayout(names);
    m_saveName = new GhostButtonSmall(QStringLiteral("Save name"),
                                      [this] { async::startDetached(saveNames(), "save name"); });
    m_saveName->setFixedWidth(120);
    m_saveName->setDimmed(true);
    column->addWidget(m_saveName, 0, Qt::AlignLeft);
    return card;
}

void SettingsProfileTab::buildPreferences(const UserProfile& profile) {
    auto* card = new CardFrame;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(10);
    // Adds one titled group of chips. Each chip stores its group id and value as properties for
    // refresh(). Its action picks what to save by the id: tools toggles membership in a list,
    // while experience and focus replace a single value.
    auto group = [&](const QString& title, const QString& id,
                     const QList<std::pair<QString, QString>>& choices) {
        column->addWidget(groupTitle(title));
        auto* flow = new ChipFlow(8, 500);
        for (const auto& [value, label] : choices) {
            auto* chip = new SelectChip(label, false, {});
            chip->setProperty(kGroup, id);
            chip->setProperty(kValue, value);
            chip->setAction([this, id, value] {
                // The profile is read at click time, so the copy starts from what AppState holds
                // now and not from the profile passed in at build time.
                const std::optional<UserProfile> current = m_state.profile();
                if (!current)
                    return;
                // Any id other than tools or experience is taken as focus, so a new group needs
                // its own branch here and in refresh().
                if (id == QLatin1String("tools"))
                    toggleTool(value);
                else if (id == QLatin1String("experience"))
                    saveProfile(current->copyWith(enumNames::fromName<ExperienceLevel>(value)));
                else
                    saveProfile(
                        current->copyWith({}, {}, enumNames::fromName<ProjectFocus>(value)));
            });
            m_chips << chip;
            flow->add(chip);
        }
        column->addWidget(flow);
        column->addSpacing(6);
    };
    // The value is the enum name and the label is the display text; fromName turns the value back
    // into the enum on click.
    QList<std::pair<QString, QString>> experience;
    for (ExperienceLevel v : enumNames::all<ExperienceLevel>())
        experience.append({enumNames::name(v), experienceLevel::label(v)});
    group(QStringLiteral("Experience level"), QStringLiteral("experience"), experience);
    QList<std::pair<QString, QString>> tools;
    for (const QString& tool : kTools)
        tools.append({tool, tool});
    group(QStringLiteral("Primary tools"), QStringLiteral("tools"), tools);
    QList<std::pair<QString, QString>> focus;
    for (ProjectFocus v : enumNames::all<ProjectFocus>())
        focus.append({enumNames::name(v), projectFocus::label(v)});
    group(QStringLiteral("What you build"), QStringLiteral("focus"), focus);

    column->addWidget(groupTitle(QStringLiteral("Tone preference")));
    // The control offers exactly two choices, technical and explained, with enum names as ids; it
    // starts on the tone in the profile passed in.
    m_tone = new SegmentedControl(
        {enumNames::name(ToneLevel::technical), enumNames::name(ToneLevel::explained)},
        {QStringLiteral("Just the facts"), QStringLiteral("Explain a bit")},
        enumNames::name(profile.tonePreference()), [this](const QString& id) {
            // The profile is read again at change time, so a tone change starts from the latest
            // profile.
            if (const std::optional<UserProfile> current = m_state.profile())
                saveProfile(current->copyWith({}, {}, {}, enumNames::fromName<ToneLevel>(id)));
        });
    column->addWidget(m_tone, 0, Qt::AlignLeft);
    // this-> is required because the local layout named column hides the page's column().
    this->column()->addWidget(card);
}

void SettingsProfileTab::buildAccountCards() {
    this->column()->addWidget(new SettingCard(QStringLiteral("Email"), kContactAddress));
    m_changePassword = new GhostButtonSmall(QStringLiteral("Change password"), {});
    this->column()->addWidget(
        new SettingCard(QStringLiteral("Password"),
                        QStringLiteral("Change the password used to sign in."), m_changePassword));
    // onSignOut is tested before use; when AppState has no handler, the click does nothing.
    m_signOut = new GhostButtonSmall(QStringLiteral("Sign out"), [this] {
        if (m_state.onSignOut)
            async::startDetached(m_state.onSignOut(), "sign out");
    });
    this->column()->addWidget(
        new SettingCard(QStringLiteral("Sign out"),
                        QStringLiteral("Your local history stays on this device"), m_signOut));
}

void SettingsProfileTab::refresh() {
    const SettingsService& settings = m_state.services().settings;
    // The stored qint64 is narrowed back to 32 bits to rebuild the ARGB colour that chooseColor
    // widened.
    m_avatar->setAvatar(QColor::fromRgba(QRgb(quint32(settings.avatarColor()))),
                        settings.initials());
    // std::as_const keeps the range-for from detaching the implicitly shared QList.
    for (ColorSwatch* s : std::as_const(m_swatches))
        s->setChosen(qint64(s->color().rgba()) == settings.avatarColor());
    const std::optional<UserProfile> profile = m_state.profile();
    // Without a profile, only the avatar and swatches are updated; chips and tone exist only if a
    // profile did at construction.
    if (!profile)
        return;
    // A tools chip is selected when its value is in the list, so several can be on at once.
    // Experience and focus chips are selected when their value equals the profile's enum name, so
    // at most one per group is on.
    for (SelectChip* chip : std::as_const(m_chips)) {
        const QString group = chip->property(kGroup).toString();
        const QString value = chip->property(kValue).toString();
        if (group == QLatin1String("tools"))
            chip->setSelected(profile->primaryTools().contains(value));
        else if (group == QLatin1String("experience"))
            chip->setSelected(enumNames::name(profile->experienceLevel()) == value);
        else
            chip->setSelected(enumNames::name(profile->projectFocus()) == value);
    }
    // m_tone is null when the preference card was never built.
    if (m_tone)
        m_tone->setSelected(enumNames::name(profile->tonePreference()));
}

bool SettingsProfileTab::swatchesOpen() const {
    // isHidden reports the row's own state, so this stays true even while the whole tab is not on
    // screen.
    return !m_swatchRow->isHidden();
}

bool SettingsProfileTab::savedShown() const {
    return !m_saved->isHidden();
}

// This is a linear search that returns the first chip whose display label matches, across all
// groups.
SelectChip* SettingsProfileTab::chip(const QString& label) const {
    for (SelectChip* c : m_chips)
        if (c->label() == label)
            return c;
    return nullptr;
}

void SettingsProfileTab::toggleSwatches() {
    // Flips the row's state: a hidden row is shown, and a shown one is hidden.
    m_swatchRow->setVisible(m_swatchRow->isHidden());
}

void SettingsProfileTab::chooseColor(quint32 color) {
    // Picking a colour closes the row before the new colour is stored.
    m_swatchRow->hide();
    store(m_state.services().settings.setAvatarColor(qint64(color)));
}

// The names are saved trimmed. The QPointer is checked after the await because the tab may be
// destroyed while the save runs, and then no member may be touched.
QCoro::Task<> SettingsProfileTab::saveNames() {
    if (!m_namesChanged)
        co_return;
    QPointer<SettingsProfileTab> self(this);
    const QString first = m_first->edit()->text().trimmed();
    const QString last = m_last->edit()->text().trimmed();
    co_await m_state.services().settings.setName(first, last);
    if (!self)
        co_return;
    // Clearing the flag and dimming the button make another click do nothing until the next edit.
    m_namesChanged = false;
    m_saveName->setDimmed(true);
    refresh();
    showSaved();
}

// The coroutine is a lambda that takes its values as parameters rather than captures. Parameters
// are copied into the coroutine frame, while captures live in the lambda object, which ends with
// this full expression. The QPointer lets the coroutine skip showSaved if the tab is gone.
void SettingsProfileTab::saveProfile(UserProfile profile) {
    async::startDetached(
        [](QPointer<SettingsProfileTab> self, AppState* state, UserProfile p) -> QCoro::Task<> {
            co_await state->saveProfile(std::move(p));
            if (self)
                self->showSaved();
        }(this, &m_state, std::move(profile)),
        "save profile");
}

// Example: with tools ["A","B"], clicking "A" saves ["B"]; clicking "B" then returns without
// saving; clicking "C" saves ["B","C"].
void SettingsProfileTab::toggleTool(const QString& tool) {
    const std::optional<UserProfile> current = m_state.profile();
    if (!current)
        return;
    QStringList tools = current->primaryTools();
    if (tools.contains(tool)) {
        // The last tool stays: a profile names at least one.
        if (tools.size() == 1)
            return;
        // removeAll also drops any duplicate entries of the tool.
        tools.removeAll(tool);
    } else {
        tools << tool;
    }
    saveProfile(current->copyWith({}, tools));
}

// Each call bumps the generation, so only the newest timer hides the note. Example: two saves 500
// ms apart; the first timer sees 1 ≠ 2 and leaves the note, and it hides kSavedMs after the second
// save.
void SettingsProfileTab::showSaved() {
    m_saved->show();
    const int generation = ++m_savedGeneration;
    // Owned by the tab: when the tab goes, so does the timer.
    QTimer::singleShot(kSavedMs, this, [this, generation] {
        if (generation == m_savedGeneration)
            m_saved->hide();
    });
}

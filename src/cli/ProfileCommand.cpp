/*
 * Implements `profile` with `show` and `set` subcommands over the session's stored onboarding
 * profile. show prints the profile as JSON or as aligned text, or prints null or a hint when none
 * is stored. set starts from the stored profile or a fixed default and overrides only the options
 * given. It saves the result, waiting for the save to finish, and prints it the way show does. The
 * help text for set is built from every id of the three enums together with its label.
 */
#include "cli/SessionCommands.h"

#include "app/AppState.h"
#include "cli/CliSession.h"
#include "core/Async.h"
#include "core/TerminalText.h"

namespace {

// Each enum value gets one line: two spaces, the name padded to 14 columns, a space, then the
// label. leftJustified does not cut longer names, so these push their label further right.
template <typename E> QString idTable(const char* heading, QString (*label)(E)) {
    QString text = QString::fromLatin1(heading) + QLatin1Char('\n');
    for (E v : enumNames::all<E>())
        text += QStringLiteral("  ") + enumNames::name(v).leftJustified(14) + QLatin1Char(' ') +
                label(v) + QLatin1Char('\n');
    return text;
}

// The text form uses a fixed 12-character label column, so "experience" is followed by two spaces.
void printProfile(CliContext& c, const UserProfile& p) {
    if (c.flag(QStringLiteral("--json"))) {
        c.printJson(p.toMap());
        return;
    }
    c.out << "experience  " << enumNames::name(p.experienceLevel()) << " ("
          << experienceLevel::label(p.experienceLevel()) << ")\n"
          << "tools       " << terminalText::safe(p.primaryTools().join(QStringLiteral(", ")))
          << "\n"
          << "focus       " << enumNames::name(p.projectFocus()) << " ("
          << projectFocus::label(p.projectFocus()) << ")\n"
          << "tone        " << enumNames::name(p.tonePreference()) << " ("
          << toneLevel::label(p.tonePreference()) << ")\n"
          << "created     " << p.createdAt().toIsoString() << "\n";
}

int runShow(CliContext& c) {
    const auto session = CliSession::open(c);
    if (!session)
        return 1;
    const auto profile = session->state().profile();
    // All three branches return 0, so a missing profile is not an error.
    if (profile)
        printProfile(c, *profile);
    else if (c.flag(QStringLiteral("--json")))
        c.printJson(Json());
    else
        c.out << "No profile yet; vellaro-cli profile set stores one.\n";
    return 0;
}

int runSet(CliContext& c) {
    const auto session = CliSession::open(c);
    if (!session)
        return 1;
    AppState& state = session->state();
    // Starts from the stored profile, or from the fallbacks of an unanswered questionnaire.
    UserProfile profile = state.profile().value_or(
        UserProfile(ExperienceLevel::promptFirst, {}, ProjectFocus::personal, ToneLevel::explained,
                    LocalDateTime::now()));
    const auto experience = c.value(QStringLiteral("--experience"));
    const auto tools = c.value(QStringLiteral("--tools"));
    const auto focus = c.value(QStringLiteral("--focus"));
    const auto tone = c.value(QStringLiteral("--tone"));
    QStringList toolList;
    // Tools are split on commas, and empty or whitespace-only parts are dropped. For example, " A,
    // ,B" gives ["A","B"]. A --tools with only commas still gives an empty list, and that list
    // replaces the stored tools.
    if (tools)
        for (const QString& tool : tools->split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!tool.trimmed().isEmpty())
                toolList << tool.trimmed();
    // A nullopt argument leaves its field as it was, so options left out keep their stored value.
    profile = profile.copyWith(
        experience ? std::optional(enumNames::fromName<ExperienceLevel>(*experience))
                   : std::nullopt,
        tools ? std::optional(toolList) : std::nullopt,
        focus ? std::optional(enumNames::fromName<ProjectFocus>(*focus)) : std::nullopt,
        tone ? std::optional(enumNames::fromName<ToneLevel>(*tone)) : std::nullopt);
    // The profile prints only after the save has run to its end.
    async::runToEnd(state.saveProfile(profile));
    printProfile(c, profile);
    return 0;
}

} // namespace

CliCommand profileCommand() {
    CliCommand show{QStringLiteral("show"),
                    {},
                    QStringLiteral("the stored profile"),
                    {userOption(), jsonOption()}};
    show.details = QStringLiteral("With --json and no profile it prints null.\n");
    show.run = runShow;
    CliCommand set{
        QStringLiteral("set"),
        {},
        QStringLiteral("store the onboarding answers; options left out keep their value"),
        {{QStringLiteral("--experience"), QStringLiteral("ID"), QStringLiteral("experience level"),
          enumNames::names<ExperienceLevel>()},
         {QStringLiteral("--tools"),
          QStringLiteral("A,B"),
          QStringLiteral("primary tools, comma-separated, first one first"),
          {}},
         {QStringLiteral("--focus"), QStringLiteral("ID"), QStringLiteral("what you build"),
          enumNames::names<ProjectFocus>()},
         {QStringLiteral("--tone"), QStringLiteral("ID"), QStringLiteral("preferred tone"),
          enumNames::names<ToneLevel>()},
         userOption(),
         jsonOption()}};
    set.details =
        idTable("Experience ids:", &experienceLevel::label) +
        idTable("Focus ids:", &projectFocus::label) + idTable("Tone ids:", &toneLevel::label) +
        QStringLiteral("Tools the screens offer: Cursor, Windsurf, Claude Code, Codex, v0, "
                       "GitHub Copilot, Other.\n");
    set.run = runSet;

    CliCommand profile{
        QStringLiteral("profile"), {}, QStringLiteral("show or set the onboarding profile")};
    // The parent command has no run of its own and only dispatches to show and set.
    profile.subcommands = {show, set};
    return profile;
}

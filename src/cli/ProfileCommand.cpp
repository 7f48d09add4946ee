#include "cli/SessionCommands.h"

#include "app/AppState.h"
#include "cli/CliSession.h"
#include "core/Async.h"

namespace {

template <typename E> QStringList idsOf(QString (*id)(E), const QList<E>& values) {
    QStringList ids;
    for (E v : values)
        ids << id(v);
    return ids;
}

template <typename E>
QString idTable(const char* heading, QString (*id)(E), QString (*label)(E),
                const QList<E>& values) {
    QString text = QString::fromLatin1(heading) + QLatin1Char('\n');
    for (E v : values)
        text += QStringLiteral("  ") + id(v).leftJustified(14) + QLatin1Char(' ') + label(v) +
                QLatin1Char('\n');
    return text;
}

void printProfile(CliContext& c, const UserProfile& p) {
    if (c.flag(QStringLiteral("--json"))) {
        c.printJson(p.toMap());
        return;
    }
    c.out << "experience  " << experienceLevel::id(p.experienceLevel()) << " ("
          << experienceLevel::label(p.experienceLevel()) << ")\n"
          << "tools       " << p.primaryTools().join(QStringLiteral(", ")) << "\n"
          << "focus       " << projectFocus::id(p.projectFocus()) << " ("
          << projectFocus::label(p.projectFocus()) << ")\n"
          << "tone        " << toneLevel::id(p.tonePreference()) << " ("
          << toneLevel::label(p.tonePreference()) << ")\n"
          << "created     " << p.createdAt().toIsoString() << "\n";
}

int runShow(CliContext& c) {
    const auto session = CliSession::open(c);
    if (!session)
        return 1;
    const auto profile = session->state().profile();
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
    if (tools)
        for (const QString& tool : tools->split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!tool.trimmed().isEmpty())
                toolList << tool.trimmed();
    profile = profile.copyWith(experience ? std::optional(experienceLevel::fromId(*experience))
                                          : std::nullopt,
                               tools ? std::optional(toolList) : std::nullopt,
                               focus ? std::optional(projectFocus::fromId(*focus)) : std::nullopt,
                               tone ? std::optional(toneLevel::fromId(*tone)) : std::nullopt);
    async::runToEnd(state.saveProfile(profile));
    printProfile(c, profile);
    return 0;
}

} // namespace

CliCommand profileCommand() {
    const auto experiences = experienceLevel::all();
    const auto focuses = projectFocus::all();
    const auto tones = toneLevel::all();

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
          idsOf(&experienceLevel::id, experiences)},
         {QStringLiteral("--tools"),
          QStringLiteral("A,B"),
          QStringLiteral("primary tools, comma-separated, first one first"),
          {}},
         {QStringLiteral("--focus"), QStringLiteral("ID"), QStringLiteral("what you build"),
          idsOf(&projectFocus::id, focuses)},
         {QStringLiteral("--tone"), QStringLiteral("ID"), QStringLiteral("preferred tone"),
          idsOf(&toneLevel::id, tones)},
         userOption(),
         jsonOption()}};
    set.details =
        idTable("Experience ids:", &experienceLevel::id, &experienceLevel::label, experiences) +
        idTable("Focus ids:", &projectFocus::id, &projectFocus::label, focuses) +
        idTable("Tone ids:", &toneLevel::id, &toneLevel::label, tones) +
        QStringLiteral("Tools the screens offer: Cursor, Windsurf, Claude Code, Codex, v0, "
                       "GitHub Copilot, Other.\n");
    set.run = runSet;

    CliCommand profile{
        QStringLiteral("profile"), {}, QStringLiteral("show or set the onboarding profile")};
    profile.subcommands = {show, set};
    return profile;
}

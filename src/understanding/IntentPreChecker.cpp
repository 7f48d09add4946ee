#include "understanding/IntentPreChecker.h"

#include <QRegularExpression>

#include <array>

IntentClarity IntentPreChecker::check(const QString& request) {
    const QString text = request.trimmed();
    if (text.isEmpty())
        return IntentClarity::veryVague;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const auto words = text.split(whitespace, Qt::SkipEmptyParts).size();
    static const std::array<QString, 9> vagueWords{
        QStringLiteral("fix"),
        QStringLiteral("better"),
        QStringLiteral("nice"),
        QStringLiteral("good"),
        QStringLiteral("improve"),
        QStringLiteral("\u0438\u0441\u043f\u0440\u0430\u0432\u044c"),
        QStringLiteral("\u043b\u0443\u0447\u0448\u0435"),
        QStringLiteral("\u043f\u043e\u043a\u0440\u0430\u0441\u0438\u0432\u0435\u0435"),
        QStringLiteral("\u0441\u0434\u0435\u043b\u0430\u0439 \u043d\u043e\u0440\u043c"),
    };
    if (words <= 2) {
        const QString lower = text.toLower();
        for (const QString& w : vagueWords)
            if (lower.contains(w))
                return IntentClarity::veryVague;
    }
    return words > 4 ? IntentClarity::clear : IntentClarity::vague;
}

#include "understanding/FrustrationDetector.h"

#include <QRegularExpression>

bool FrustrationDetector::detect(const QString& request) {
    const QString text = request.trimmed();
    // Word edges by Unicode letters and digits, so that Cyrillic words count like Latin ones.
    static const QRegularExpression repeatedWord(
        QStringLiteral("(?<![\\p{L}\\p{N}_])(again|still|\u043e\u043f\u044f\u0442\u044c|"
                       "\u0441\u043d\u043e\u0432\u0430)(?![\\p{L}\\p{N}_])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    int raised = 0;
    if (text.contains(QLatin1String("!!")))
        ++raised;
    if (text == text.toUpper() && text.size() > 5)
        ++raised;
    if (repeatedWord.match(text).hasMatch())
        ++raised;
    return raised >= 2;
}

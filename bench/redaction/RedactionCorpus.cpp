// Measures the redactor on two corpora and prints the figures:
//  - the labelled secret corpus (bench/redaction/secrets, labels.tsv): how many of the
//    labelled secrets are gone after redaction, and which are not;
//  - a clean corpus of real source files (built by bench/redaction/build-clean-corpus.sh):
//    how many redactions it makes per 100 files, and where.
// Usage: bench_redaction_corpus [CLEAN_DIR]
#include "security/SecretRedactor.h"
#include "security/UrlCredentials.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The lines of `text` that hold a marker, for a reader to judge.
QStringList markedLines(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(SecretRedactor::kMarker))
            out << line.trimmed().left(160);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QDir secrets(QStringLiteral(VELLARO_SECRET_CORPUS));
    // labels.tsv: secrets in whole project files; kinds.tsv: one file per kind of secret
    // (make-secret-corpus.py).
    int total = 0;
    int caught = 0;
    QStringList kinds;
    for (const QString& labels :
         secrets.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
        for (const QString& line :
             readText(secrets.filePath(labels)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() != 3)
                continue;
            ++total;
            if (!kinds.contains(f[1]))
                kinds << f[1];
            const Redaction r = SecretRedactor::redactWithCount(readText(secrets.filePath(f[0])));
            if (!r.failed && !r.text.contains(f[2]))
                ++caught;
            else
                out << "  missed: " << f[1] << " (" << labels << ": " << f[0] << ")\n";
        }
    }
    out << "labelled secrets caught: " << caught << " / " << total << " ("
        << QString::number(total ? 100.0 * caught / total : 0, 'f', 1) << " %), " << kinds.size()
        << " kinds\n";

    if (argc < 2) {
        out << "clean corpus: none given (build one with bench/redaction/build-clean-corpus.sh)\n";
        return 0;
    }
    int files = 0;
    int redactions = 0;
    int classic = 0; // found by the six classic patterns alone
    const auto classicCount = [](const QString& text) {
        Redaction r =
            UrlCredentials::applyDatabaseUrls(SecretRedactor::applyPrivateKeyBlocks({text}));
        for (const QRegularExpression& pattern : SecretRedactor::secretPatterns())
            r = SecretRedactor::applyPattern(pattern, std::move(r));
        return r.count;
    };
    QDirIterator it(QString::fromLocal8Bit(argv[1]), QDir::Files, QDirIterator::Subdirectories);
    QStringList where;
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        const QString text = readText(path);
        const Redaction r = SecretRedactor::redactWithCount(text);
        redactions += r.count;
        classic += classicCount(text);
        if (r.count > 0)
            for (const QString& l : markedLines(r.text))
                where << QDir(QString::fromLocal8Bit(argv[1])).relativeFilePath(path) +
                             QStringLiteral(": ") + l;
    }
    for (const QString& w : where)
        out << "  redacted in clean code: " << w << "\n";
    out << "clean corpus: " << redactions << " redactions in " << files << " files ("
        << QString::number(files ? 100.0 * redactions / files : 0, 'f', 2) << " per 100 files)\n";
    out << "  of which the six classic patterns: " << classic << " ("
        << QString::number(files ? 100.0 * classic / files : 0, 'f', 2)
        << " per 100 files); the credential scanner: " << redactions - classic << " ("
        << QString::number(files ? 100.0 * (redactions - classic) / files : 0, 'f', 2)
        << " per 100 files)\n";
    return 0;
}

// Writes to a box store as fast as it can and prints each key once its write has returned, so
// that a test can kill it at any moment and check that every acknowledged write survived.
// With "--count BOX" it is another process reading instead: it prints how many entries BOX
// holds and closes its connection.
#include "platform/SqliteBoxStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto store = SqliteBoxStore::open(QString::fromLocal8Bit(argv[1]));
    if (!store) {
        std::fprintf(stderr, "%s\n", store.error().toLocal8Bit().constData());
        return 1;
    }
    if (argc == 4 && QByteArray(argv[2]) == "--count") {
        std::printf("%lld\n",
                    static_cast<long long>(
                        store.value()->box(QString::fromLocal8Bit(argv[3])).values().size()));
        return 0;
    }
    Box box = store.value()->box(QStringLiteral("log"));
    Box snapshot = store.value()->box(QStringLiteral("snapshot"));
    for (qint64 i = 0;; ++i) {
        box.put(i, Json{{"n", i}, {"pad", std::string(64, 'x')}});
        // Every tenth write also rewrites a whole box of 50 entries that all carry the round.
        if (i % 10 == 0) {
            QList<BoxEntry> entries;
            for (int k = 0; k < 50; ++k)
                entries.append(BoxEntry(qint64(k), Json{{"round", i}}));
            snapshot.rewrite(entries);
        }
        std::printf("%lld\n", static_cast<long long>(i));
        std::fflush(stdout);
    }
}

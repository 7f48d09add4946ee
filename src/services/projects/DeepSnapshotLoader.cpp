#include "services/projects/DeepSnapshotLoader.h"

#include "core/Log.h"
#include "platform/LocalFileSystem.h"
#include "services/projects/FileService.h"
#include "services/projects/IdentifierTokenizer.h"
#include "services/projects/LineExcerpt.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>

namespace {

// In the order they are taken when a project has more than kMaxManifests.
const std::array<QLatin1String, 22> kManifests{
    QLatin1String("package.json"),     QLatin1String("pubspec.yaml"),
    QLatin1String("pyproject.toml"),   QLatin1String("Cargo.toml"),
    QLatin1String("go.mod"),           QLatin1String("pom.xml"),
    QLatin1String("build.gradle.kts"), QLatin1String("build.gradle"),
    QLatin1String("Package.swift"),    QLatin1String("Gemfile"),
    QLatin1String("composer.json"),    QLatin1String("mix.exs"),
    QLatin1String("deno.json"),        QLatin1String("CMakeLists.txt"),
    QLatin1String("setup.py"),         QLatin1String("setup.cfg"),
    QLatin1String("requirements.txt"), QLatin1String("settings.gradle.kts"),
    QLatin1String("settings.gradle"),  QLatin1String("meson.build"),
    QLatin1String("Makefile"),         QLatin1String("tsconfig.json")};

struct Reader {
    const ProjectIndex& index;
    const FileSystem& fs;
    const QStringList& terms;
    std::vector<double> weights;
    FileTexts& stored;
    qsizetype total = 0;
    int reads = 0;

    qsizetype remaining() const { return DeepSnapshotLoader::kMaxTotalChars - total; }

    // Reads one file into the snapshot: whole when it fits, else its best region when it is
    // relevant and excerpts are allowed. False when it was left out.
    bool take(const IndexedFile& file, bool relevant, bool excerpts) {
        if (remaining() <= 0)
            return false;
        ++reads;
        const bool small = file.stamp.size <= DeepSnapshotLoader::kMaxFileBytes;
        if (!small && !(relevant && excerpts))
            return false;
        const qint64 limit =
            small ? DeepSnapshotLoader::kMaxFileBytes : ProjectIndex::kMaxIndexedBytes;
        auto text = fs.readText(index.absolutePath(file), limit);
        if (!text || (!text->isEmpty() && FileService::looksBinary(*text)))
            return false;
        const bool crowds =
            relevant && excerpts && text->size() > DeepSnapshotLoader::kMaxWholeChars;
        if (small && text->size() <= remaining() && !crowds) {
            total += text->size();
            stored.append({file.relativePath, std::move(*text)});
            return true;
        }
        if (!relevant || !excerpts || remaining() < DeepSnapshotLoader::kMinExcerptChars)
            return false;
        QString excerpt = LineExcerpt::best(
            *text, terms, weights,
            std::min<qsizetype>(remaining(), DeepSnapshotLoader::kMaxExcerptChars));
        if (excerpt.isEmpty())
            return false;
        total += excerpt.size();
        stored.append({file.relativePath, std::move(excerpt)});
        return true;
    }
};

} // namespace

bool DeepSnapshotLoader::isManifest(const QString& relativePath) {
    return std::find(kManifests.begin(), kManifests.end(), relativePath) != kManifests.end();
}

FileTexts DeepSnapshotLoader::select(const ProjectIndex& index,
                                     const std::vector<Bm25Ranker::Ranked>& ranked,
                                     const QStringList& queryTerms, const FileSystem& fs,
                                     SnapshotSelection selection) {
    FileTexts stored;
    Reader reader{index, fs, queryTerms, Bm25Ranker::idf(index, queryTerms), stored};
    FileTexts manifests;
    if (selection.manifests) {
        Reader manifestReader{index, fs, queryTerms, {}, manifests};
        for (QLatin1String name : kManifests) {
            const int at = index.find(name);
            if (at >= 0 && manifests.size() < kMaxManifests)
                manifestReader.take(*index.files()[size_t(at)], false, false);
        }
        reader.total = manifestReader.total;
    }
    const int places = kMaxFiles - int(manifests.size());
    for (const Bm25Ranker::Ranked& r : ranked) {
        if (int(stored.size()) >= places || reader.remaining() <= 0 || reader.reads >= kMaxReads)
            break;
        const IndexedFile& file = *index.files()[size_t(r.file)];
        if (selection.manifests && isManifest(file.relativePath))
            continue;
        reader.take(file, r.match > 0, selection.excerpts);
    }
    stored.append(manifests);
    return stored;
}

LoadedProject DeepSnapshotLoader::snapshotOf(const ProjectIndex& index, const QString& query,
                                             const FileSystem& fs) {
    const QStringList terms = IdentifierTokenizer::queryTerms(query);
    return FileService::buildFromRaw(select(index, Bm25Ranker::rank(index, terms), terms, fs));
}

DeepSnapshotLoader::Result
DeepSnapshotLoader::loadNow(const QString& projectPath, const QString& query, const FileSystem& fs,
                            const std::shared_ptr<const ProjectIndex>& previous) {
    if (!fs.isDirectory(projectPath))
        return {{}, nullptr};
    auto index = ProjectIndex::refresh(projectPath, fs, previous);
    if (index->truncated())
        qCDebug(lcSnapshot).noquote().nospace()
            << "the deep read stopped early at " << index->files().size()
            << " files (entry or time bound)";
    LoadedProject project = snapshotOf(*index, query, fs);
    return {std::move(project), std::move(index)};
}

namespace {

// Kept out of the coroutines: this compiler destroys the captures of a lambda built inside a
// coroutine body twice.
QFuture<DeepSnapshotLoader::Result> startLoad(QString path, QString query,
                                              std::shared_ptr<const FileSystem> fs,
                                              std::shared_ptr<const ProjectIndex> previous) {
    return QtConcurrent::run([path = std::move(path), query = std::move(query), fs = std::move(fs),
                              previous = std::move(previous)] {
        return DeepSnapshotLoader::loadNow(path, query, *fs, previous);
    });
}

QFuture<std::shared_ptr<const ProjectIndex>>
startPrepare(QString path, std::shared_ptr<const FileSystem> fs,
             std::shared_ptr<const ProjectIndex> previous) {
    return QtConcurrent::run(
        [path = std::move(path), fs = std::move(fs), previous = std::move(previous)] {
            return ProjectIndex::refresh(path, *fs, previous);
        });
}

} // namespace

QCoro::Task<DeepSnapshotLoader::Result>
DeepSnapshotLoader::load(QString projectPath, QString query, std::shared_ptr<const FileSystem> fs,
                         std::shared_ptr<const ProjectIndex> previous) {
    if (!fs)
        fs = LocalFileSystem::shared();
    QFuture<Result> future = startLoad(projectPath, query, fs, previous);
    Result result = co_await future;
    co_return result;
}

QCoro::Task<std::shared_ptr<const ProjectIndex>>
DeepSnapshotLoader::prepare(QString projectPath, std::shared_ptr<const FileSystem> fs,
                            std::shared_ptr<const ProjectIndex> previous) {
    if (!fs)
        fs = LocalFileSystem::shared();
    QFuture<std::shared_ptr<const ProjectIndex>> future = startPrepare(projectPath, fs, previous);
    std::shared_ptr<const ProjectIndex> index = co_await future;
    co_return index;
}

/*
 * Tests the deep snapshot and the pieces it is built from. IdentifierTokenizer turns code and
 * requests into stemmed terms and pairs. GitignoreMatcher and the skipped folders decide which
 * files ProjectIndex::refresh takes in, and ImportGraph turns import lines into keys that resolve
 * to file numbers. Bm25Ranker orders the files, raising imports, test twins and folder neighbours
 * of the best match. DeepSnapshotLoader then fills a LoadedProject within file and character
 * limits: it cuts large files to excerpts of whole lines, keeps the manifest and redacts secrets.
 * Refreshing with a previous index reuses unchanged files, and ProjectSnapshotLoader takes the
 * deep path only for ModelEffort::deep.
 */
#include "services/projects/Bm25Ranker.h"
#include "services/projects/DeepSnapshotLoader.h"
#include "services/projects/FileService.h"
#include "services/projects/GitignoreMatcher.h"
#include "services/projects/IdentifierTokenizer.h"
#include "services/projects/ImportGraph.h"
#include "services/projects/ProjectSnapshotLoader.h"

#include "platform/LocalFileSystem.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using testing_support::TempDir;

namespace {

// The shared local file system every test here reads through.
const FileSystem& disk() {
    return *LocalFileSystem::shared();
}

// Runs the deep load at once and keeps only the project, dropping the rest of loadNow's result.
LoadedProject deep(const QString& root, const QString& query) {
    return DeepSnapshotLoader::loadNow(root, query, disk()).project;
}

// Sorts a copy, so tests can compare sets of files whose order the loader chooses.
QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

// A small web and Python project: a path rule alone would put the components first.
void writeShop(const TempDir& dir) {
    dir.write("package.json", R"({"name":"shop","dependencies":{"react":"18"}})");
    dir.write("src/components/Header.tsx", "export function Header() { return <h1/>; }\n");
    dir.write("src/components/Footer.tsx", "export function Footer() { return <p/>; }\n");
    dir.write("src/app/page.tsx", "import { Header } from '../components/Header';\n");
    dir.write("src/lib/geometry.ts",
              "// Hit tests for the canvas\nexport function eraserHitTest(stroke: Stroke) {\n"
              "  return distanceToSegment(stroke) < ERASER_RADIUS;\n}\n");
    dir.write("server/billing/invoice_totals.py",
              "def compute_invoice_total(lines):\n    return sum(l.amount for l in lines)\n");
    dir.write("docs/notes.md", "Nothing here.\n");
}

TEST(IdentifierTokenizer, SplitsIdentifiersAndDropsNoise) {
    struct Case {
        const char* text;
        QStringList terms;
    };
    // For example, "parseHTTPHeader2_value" is split where HTTP meets Header, at the digit and at
    // the underscore. Each piece is then lowercased and stemmed into pars, http, header and valu.
    // The number 404 adds no term.
    const Case cases[] = {
        {"eraserHitTest", {"eraser", "hit", "test"}},
        {"parseHTTPHeader2_value", {"pars", "http", "header", "valu"}},
        {"MAX_RETRY_COUNT = 404", {"max", "retry", "count"}},
        {"the eraser tool leaves ghost strokes when zoomed out",
         {"eraser", "tool", "leav", "ghost", "strok", "zoom"}},
        {"fix the bug in it", {}},                     // stop words and short words only
        {"return const function", {}},                 // keywords of every language
        {"ab x_y zz9", {}},                            // pieces of one or two letters
        {"Заметки о заказах", {"заметки", "заказах"}}, // letters of any script
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdentifierTokenizer::terms(QString::fromUtf8(c.text)), c.terms) << c.text;
    // queryTerms stems first and then keeps each term once, so three spellings of stroke collapse
    // into one term.
    EXPECT_EQ(IdentifierTokenizer::queryTerms("stroke strokes Stroked"), QStringList{"strok"});
}

// Pairs of neighbouring pieces let "bound text" in a request meet `boundText` in code, and an
// identifier split one way meet a word spelled whole ("autoresize", `AutoResize`).
TEST(IdentifierTokenizer, PairsNeighbouringPieces) {
    using Pairs = IdentifierTokenizer::Pairs;
    // Each piece is followed by the pair it forms with the piece before it. Here get gives no term
    // of its own yet still pairs with bound, and the lone x adds nothing.
    EXPECT_EQ(IdentifierTokenizer::terms(u"getBoundTextElement x", Pairs::inIdentifiers),
              QStringList({"bound", "getbound", "text", "boundtext", "element", "textelement"}));
    EXPECT_EQ(IdentifierTokenizer::terms(u"textAutoResize", Pairs::inIdentifiers),
              QStringList({"text", "textauto", "resiz", "autoresiz"}))
        << "a stop word inside an identifier still makes pairs";
    EXPECT_EQ(IdentifierTokenizer::terms(u"bound text", Pairs::inIdentifiers),
              QStringList({"bound", "text"}))
        << "words of prose stay apart in the index";
    // Here the comma ends the run, so text and autoresiz are not paired, and after the colon arrow
    // stands alone.
    EXPECT_EQ(
        IdentifierTokenizer::queryTerms("select bound-text, autoresize: arrow"),
        QStringList({"select", "bound", "selectbound", "text", "boundtext", "autoresiz", "arrow"}))
        << "punctuation other than a hyphen parts the words of a request";
    // queryWords gives the request's words in order, with neither stems nor pairs.
    EXPECT_EQ(IdentifierTokenizer::queryWords("select bound text"),
              QStringList({"select", "bound", "text"}));
}

TEST(GitignoreMatcher, FollowsGitRules) {
    GitignoreMatcher m;
    // The root's rules are added under an empty base folder. The second call scopes its rules to
    // pkg, so its anchored /only_here.go matches pkg/only_here.go and nothing deeper.
    m.addRules("", "# comment\n\n*.log\n/generated/\nbuild-*/\n!keep.log\ndocs/**/draft.md\n"
                   "secret?.txt\n[Tt]mp\n");
    m.addRules("pkg", "local.py\n/only_here.go\n");
    struct Case {
        const char* path;
        bool dir;
        bool ignored;
    };
    const Case cases[] = {
        {"app.log", false, true},
        {"src/deep/app.log", false, true},
        {"keep.log", false, false}, // re-included
        {"generated", true, true},
        {"src/generated", true, false}, // anchored to the root
        {"generated", false, false},    // folders only
        {"build-arm", true, true},
        {"docs/draft.md", false, true},
        {"docs/a/b/draft.md", false, true},
        {"docs/a/notes.md", false, false},
        {"secret1.txt", false, true},
        {"secret12.txt", false, false},
        {"Tmp", true, true},
        {"pkg/local.py", false, true},
        {"pkg/sub/local.py", false, true},
        {"local.py", false, false}, // rules of pkg/.gitignore stay in pkg
        {"pkg/only_here.go", false, true},
        {"pkg/sub/only_here.go", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.ignored(c.path, c.dir), c.ignored) << c.path;
    // A double star spans any number of folders, while a single star stays inside one path
    // segment.
    EXPECT_TRUE(GitignoreMatcher::globMatch(u"**/x/*.ts", u"a/b/x/y.ts"));
    EXPECT_FALSE(GitignoreMatcher::globMatch(u"*.ts", u"a/y.ts"));
}

TEST(ImportGraph, ReadsImportLinesOfCommonLanguages) {
    struct Case {
        const char* path;
        const char* text;
        QStringList keys;
    };
    // Keys beginning with = are project paths worked out from the importing file's folder; the
    // others are module names matched against the project's files. Extensions and a leading @/ are
    // dropped, and an angle-bracket include gives no key. For example, '../lib/a' in
    // src/app/page.tsx gives =src/lib/a, and the Python from-import gives both the module and the
    // module plus the imported name.
    const Case cases[] = {
        {"src/app/page.tsx",
         "import { A } from '../lib/a';\nimport b from \"@/utils/b\";\nexport * from './c.js';\n",
         {"=src/lib/a", "utils/b", "=src/app/c"}},
        {"pkg/service/run.py",
         "from .models import Order\nimport pkg.util.text as t\nfrom ..core import db\n",
         {"=pkg/service/models", "=pkg/service/models/Order", "pkg/util/text", "=pkg/core",
          "=pkg/core/db"}},
        {"cmd/main.go",
         "import (\n\t\"fmt\"\n\tlbl \"github.com/acme/app/model/labels\"\n)\n",
         {"fmt", "github.com/acme/app/model/labels"}},
        {"src/Main.java",
         "import com.acme.orders.OrderService;\n",
         {"com/acme/orders/OrderService"}},
        {"src/x.cpp", "#include \"core/Log.h\"\n#include <vector>\n", {"core/Log"}},
        {"src/lib.rs", "use crate::net::client;\nmod parser;\n", {"net/client", "=src/parser"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportGraph::extractKeys(c.path, c.text), c.keys) << c.path;

    // File numbers are positions in this list. The Go module path resolves to both files of
    // model/labels but not to vendor/labels.go, and =src/parser finds that folder's mod.rs.
    const ImportGraph graph({"src/lib/a.ts", "pkg/service/models.py", "model/labels/labels.go",
                             "model/labels/matcher.go", "vendor/labels.go", "src/parser/mod.rs"});
    EXPECT_EQ(graph.resolve("=src/lib/a"), QList<int>{0});
    EXPECT_EQ(graph.resolve("=pkg/service/models"), QList<int>{1});
    EXPECT_EQ(graph.resolve("github.com/acme/app/model/labels"), (QList<int>{2, 3}));
    EXPECT_EQ(graph.resolve("=src/parser"), QList<int>{5});
    EXPECT_TRUE(graph.resolve("fmt").isEmpty());
}

TEST(DeepSnapshot, FindsAFileByAnIdentifierItsPathDoesNotName) {
    TempDir dir;
    writeShop(dir);
    // Only geometry.ts holds eraser and stroke, through eraserHitTest and Stroke, so its text
    // alone has to lift it to first place.
    const LoadedProject p = deep(dir.path(), "The eraser tool leaves ghost strokes");
    ASSERT_FALSE(p.fileNames.isEmpty());
    EXPECT_EQ(p.fileNames.first(), "src/lib/geometry.ts");

    const LoadedProject py = deep(dir.path(), "invoice total is off by one cent");
    EXPECT_EQ(py.fileNames.first(), "server/billing/invoice_totals.py");
    // The quick snapshot never sees a Python file.
    const LoadedProject quick =
        testing_support::await(FileService::loadProjectSnapshot(dir.path(), "invoice total"));
    EXPECT_FALSE(quick.fileNames.contains("server/billing/invoice_totals.py"));
}

TEST(DeepSnapshot, StopWordsAloneRankLikeNoRequest) {
    TempDir dir;
    writeShop(dir);
    const LoadedProject none = deep(dir.path(), QString());
    // Every word of this request is a stop word or too short, so no terms remain and the result
    // matches that of an empty request.
    const LoadedProject stop = deep(dir.path(), "Please fix it, it doesn't work when I use this");
    EXPECT_EQ(stop.fileNames, none.fileNames);
    EXPECT_EQ(stop.combinedText, none.combinedText);
    ASSERT_GE(none.fileNames.size(), 2);
    // Without a request the path rules of the quick snapshot order the files.
    EXPECT_TRUE(none.fileNames.first().startsWith("src/"));
}

TEST(DeepSnapshot, HonoursIgnoreRulesAndSkippedFolders) {
    TempDir dir;
    dir.write(".gitignore", "generated/\n*.gen.ts\n!keep.gen.ts\n");
    dir.write("src/eraser.ts", "export const eraser = 1;\n");
    dir.write("generated/eraser_table.ts", "export const eraser = 2;\n");
    dir.write("src/eraser.gen.ts", "export const eraser = 3;\n");
    dir.write("src/keep.gen.ts", "export const eraser = 4;\n");
    dir.write("node_modules/eraser/index.js", "module.exports = 'eraser';\n");
    dir.write("build/eraser.js", "eraser\n");
    dir.write("pkg/.gitignore", "fixtures/\n");
    dir.write("pkg/fixtures/eraser.py", "eraser = 5\n");
    dir.write("pkg/eraser.py", "eraser = 6\n");
    dir.write("a/b/c/d/e/f/g/h/i/j/k/eraser_deep.py", "eraser = 7\n"); // 11 folders down
    // generated/ and *.gen.ts are ignored except keep.gen.ts, and pkg's own .gitignore drops
    // pkg/fixtures. node_modules and build are skipped with no rule naming them. A file eleven
    // folders down is still taken in.
    const LoadedProject p = deep(dir.path(), "eraser");
    EXPECT_EQ(sorted(p.fileNames),
              (QStringList{"a/b/c/d/e/f/g/h/i/j/k/eraser_deep.py", "pkg/eraser.py", "src/eraser.ts",
                           "src/keep.gen.ts"}));
}

TEST(DeepSnapshot, ALargeRelevantFileSendsItsBestLines) {
    TempDir dir;
    QByteArray big;
    for (int i = 1; i <= 6000; ++i) {
        if (i == 4200)
            big += "function applyEraserAtZoom(scale) { return ghostStrokeCleanup(scale); }\n";
        else
            big += "const filler" + QByteArray::number(i) + " = computeSomething(" +
                   QByteArray::number(i) + ");\n";
    }
    // The file must be over the per-file limit, or it would be sent whole and no excerpt would be
    // made.
    ASSERT_GT(big.size(), DeepSnapshotLoader::kMaxFileBytes);
    dir.write("src/scene/renderer.ts", big);
    dir.write("src/other.ts", "export const unrelated = true;\n");
    const LoadedProject p = deep(dir.path(), "eraser ghost strokes at zoom");
    ASSERT_TRUE(p.fileNames.contains("src/scene/renderer.ts"));
    const QString text = p.text("src/scene/renderer.ts");
    EXPECT_TRUE(text.startsWith("[Excerpt: lines ")) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("applyEraserAtZoom"));
    EXPECT_LE(text.size(), DeepSnapshotLoader::kMaxExcerptChars);
    const QString header = text.section('\n', 0, 0);
    const int first = header.section(' ', 2, 2).section('-', 0, 0).toInt();
    const int last = header.section(' ', 2, 2).section('-', 1, 1).toInt();
    EXPECT_LT(first, 4200);
    EXPECT_GT(last, 4200);
    EXPECT_TRUE(header.endsWith("of 6001]")); // the final line feed ends an empty last line
    // Whole lines: the excerpt holds exactly the lines of its range.
    EXPECT_EQ(text.count('\n'), last - first + 1);

    // Without any match a large file stays out, as in the quick snapshot.
    const LoadedProject none = deep(dir.path(), "billing");
    EXPECT_FALSE(none.fileNames.contains("src/scene/renderer.ts"));
}

TEST(DeepSnapshot, TheManifestIsAlwaysSent) {
    TempDir dir;
    dir.write("pyproject.toml", "[project]\nname = \"orders\"\n");
    // All forty source files match the request, more than kMaxFiles can hold, yet pyproject.toml
    // still takes the last place and is sent whole.
    for (int i = 0; i < 40; ++i)
        dir.write(QStringLiteral("src/orders/order_%1.py").arg(i),
                  "def order_total():\n    return 'order total'\n");
    const LoadedProject p = deep(dir.path(), "order total");
    EXPECT_EQ(p.fileNames.size(), DeepSnapshotLoader::kMaxFiles);
    EXPECT_EQ(p.fileNames.last(), "pyproject.toml");
    EXPECT_EQ(p.text("pyproject.toml"), "[project]\nname = \"orders\"\n");
}

TEST(DeepSnapshot, FollowsImportsOfTheBestMatch) {
    TempDir dir;
    dir.write("src/tools/eraser.ts",
              "import { simplify } from '../math/simplify';\nexport function eraser() {}\n");
    dir.write("src/math/simplify.ts", "export function simplify(points) { return points; }\n");
    dir.write("src/ui/eraser_button.tsx", "import { eraser } from '../tools/eraser';\n");
    // Sixty unrelated files make sure the helper's early place comes from the import and not from
    // a short list.
    for (int i = 0; i < 60; ++i)
        dir.write(QStringLiteral("src/misc/m%1.ts").arg(i), "export const value = 1;\n");
    const auto index = ProjectIndex::refresh(dir.path(), disk());
    const QStringList terms = IdentifierTokenizer::queryTerms("the eraser misbehaves");
    const auto ranked = Bm25Ranker::rank(*index, terms);
    QStringList order;
    for (const auto& r : ranked)
        order << index->files()[size_t(r.file)]->relativePath;
    // The imported helper comes right after the matches, ahead of every unrelated file.
    EXPECT_EQ(order.mid(0, 3).contains("src/math/simplify.ts"), true)
        << order.join(',').toStdString();
    const auto plain = Bm25Ranker::rankPlain(*index, terms);
    // In plain BM25 the third entry scores zero, so the helper's rise in rank above comes from the
    // import graph.
    EXPECT_EQ(plain[2].score, 0.0); // plain BM25 has nothing to say about it
}

TEST(DeepSnapshot, BringsTheTestsOfTheBestMatch) {
    struct Case {
        const char* path;
        const char* twin;
    };
    // twinName drops test markers such as _test, test_, .spec or a Test suffix, along with the
    // extension and case, so a source and its test share one name. test.py keeps test, latest.ts
    // keeps latest, and .eslintrc.json gives ".".
    const Case cases[] = {
        {"pkg/ledger/ledger.go", "ledger"}, {"pkg/ledger/ledger_test.go", "ledger"},
        {"tests/test_ledger.py", "ledger"}, {"src/Ledger.spec.ts", "ledger"},
        {"src/LedgerTest.java", "ledger"},  {"test.py", "test"},
        {"src/latest.ts", "latest"},        {"src/.eslintrc.json", "."}};
    for (const Case& c : cases)
        EXPECT_EQ(Bm25Ranker::twinName(c.path), c.twin) << c.path;

    TempDir dir;
    dir.write("pkg/ledger/ledger.go", "func ReconcilePostings(p []Posting) {}\n");
    dir.write("pkg/ledger/ledger_test.go", "func TestBalance(t *testing.T) {}\n");
    for (int i = 0; i < 40; ++i)
        dir.write(QStringLiteral("pkg/other/o%1.go").arg(i), "func Other() {}\n");
    const auto index = ProjectIndex::refresh(dir.path(), disk());
    const auto ranked =
        Bm25Ranker::rank(*index, IdentifierTokenizer::queryTerms("reconcile postings"));
    ASSERT_GE(ranked.size(), 2u);
    // ledger_test.go holds neither query term, yet as the best match's twin it comes right after
    // it and scores above every other file.
    EXPECT_EQ(index->files()[size_t(ranked[1].file)]->relativePath, "pkg/ledger/ledger_test.go");
    EXPECT_GT(ranked[1].score, ranked[2].score);
}

// A change seldom stays in one file of a folder: the best match's neighbours come next.
TEST(DeepSnapshot, BringsTheFolderOfTheBestMatch) {
    TempDir dir;
    dir.write("pkg/ledger/reconcile.go", "func ReconcilePostings(p []Posting) {}\n");
    dir.write("pkg/ledger/balance.go", "func Balance() int { return 0 }\n");
    for (int i = 0; i < 40; ++i)
        dir.write(QStringLiteral("pkg/other/o%1.go").arg(i), "func Other() {}\n");
    const auto index = ProjectIndex::refresh(dir.path(), disk());
    const auto ranked =
        Bm25Ranker::rank(*index, IdentifierTokenizer::queryTerms("reconcile postings"));
    ASSERT_GE(ranked.size(), 3u);
    // balance.go shares no term with the request but sits in the best match's folder, so it scores
    // above the forty files of pkg/other.
    EXPECT_EQ(index->files()[size_t(ranked[1].file)]->relativePath, "pkg/ledger/balance.go");
    EXPECT_GT(ranked[1].score, ranked[2].score);
}

TEST(DeepSnapshot, IndexRereadsOnlyChangedFiles) {
    TempDir dir;
    dir.write("src/a.py", "alpha = 1\n");
    const QString b = dir.write("src/b.py", "beta = 1\n");
    // A first refresh has no previous index, so it reads both files.
    const auto first = ProjectIndex::refresh(dir.path(), disk());
    EXPECT_EQ(first->readFiles(), 2);
    const auto same = ProjectIndex::refresh(dir.path(), disk(), first);
    EXPECT_EQ(same->reusedFiles(), 2);
    EXPECT_EQ(same->readFiles(), 0);

    dir.write("src/b.py", "gamma_delta = 2\n");
    // Gives b.py a modification time different from its first write's.
    struct utimbuf later {
        2000000000, 2000000000
    };
    ASSERT_EQ(::utime(QFile::encodeName(b).constData(), &later), 0);
    dir.write("src/c.py", "epsilon = 3\n");
    const auto changed = ProjectIndex::refresh(dir.path(), disk(), same);
    // a.py is reused, while the changed b.py and the new c.py are read: 1 reused and 2 read.
    EXPECT_EQ(changed->reusedFiles(), 1);
    EXPECT_EQ(changed->readFiles(), 2);
    // gamma matches the first piece of gamma_delta, so b.py comes first, carrying its new text.
    const LoadedProject p = DeepSnapshotLoader::snapshotOf(*changed, "gamma", disk());
    EXPECT_EQ(p.fileNames.first(), "src/b.py");
    EXPECT_EQ(p.text("src/b.py"), "gamma_delta = 2\n");

    // The import graph is taken over only while no file changed; after a change it knows the
    // files as they are now.
    EXPECT_EQ(&same->imports(), &first->imports());
    EXPECT_NE(&changed->imports(), &same->imports());
    // The new graph resolves the new c.py to its number in the changed index.
    EXPECT_EQ(changed->imports().resolve("=src/c"), QList<int>{changed->find("src/c.py")});

    // Text the content budget left unread is read by a later refresh.
    const auto hurried = ProjectIndex::refresh(dir.path(), disk(), nullptr, {2500, -1});
    EXPECT_EQ(hurried->unreadFiles(), 3);
    const auto caughtUp = ProjectIndex::refresh(dir.path(), disk(), hurried);
    EXPECT_EQ(caughtUp->unreadFiles(), 0);
    EXPECT_EQ(caughtUp->readFiles(), 3);
}

TEST(DeepSnapshot, RedactsLikeEverySnapshot) {
    TempDir dir;
    dir.write("config/settings.py",
              "DB = 'postgres://admin:hunter22@db/x'\npassword = 'abcdefgh12'\n");
    const LoadedProject p = deep(dir.path(), "database settings");
    // The password inside the URL and the password assignment count as two redactions, and neither
    // value reaches the combined text.
    EXPECT_EQ(p.redactedCount, 2);
    EXPECT_FALSE(p.combinedText.contains("hunter22"));
    EXPECT_FALSE(p.combinedText.contains("abcdefgh12"));
}

TEST(DeepSnapshot, LimitsOfWhatIsSent) {
    TempDir dir;
    // Each line is "ledger " plus 999 x's and a line feed, 1007 characters in all. A file of 50
    // lines therefore has 50,350, and twelve such files far exceed the total budget.
    const QByteArray line(999, 'x');
    for (int i = 0; i < 12; ++i) {
        QByteArray text;
        for (int k = 0; k < 50; ++k)
            text += "ledger " + line + "\n"; // about 50,000 characters
        dir.write(QStringLiteral("src/ledger_%1.go").arg(i), text);
    }
    const LoadedProject p = deep(dir.path(), "ledger");
    qsizetype total = 0;
    for (const auto& f : p.files)
        total += f.second.size();
    EXPECT_LE(total, DeepSnapshotLoader::kMaxTotalChars);
    // At least eight files fit, and the last of them is cut to an excerpt.
    EXPECT_GE(p.fileNames.size(), 8);
    // The file that no longer fits whole sends a region of whole lines.
    EXPECT_TRUE(p.files.last().second.startsWith("[Excerpt: lines "));
}

// Many relevant files of middling length: the budget is shared so that the snapshot still holds
// as many files as it may, the short ones whole and the long ones as excerpts.
TEST(DeepSnapshot, SharesTheBudgetSoEveryPlaceIsUsed) {
    TempDir dir;
    // Each line has 207 characters, so each of the forty files holds 28,980. The short file holds
    // both query terms, which makes it the best match.
    const QByteArray line(199, 'x');
    for (int i = 0; i < 40; ++i) {
        QByteArray text;
        for (int k = 0; k < 140; ++k)
            text += "ledger " + line + "\n"; // about 28,000 characters
        dir.write(QStringLiteral("src/ledger_%1.go").arg(i), text);
    }
    dir.write("src/ledger_short.go", "reconcile the ledger\n");
    const LoadedProject p = deep(dir.path(), "reconcile ledger");
    ASSERT_EQ(p.fileNames.size(), DeepSnapshotLoader::kMaxFiles);
    qsizetype total = 0;
    int excerpts = 0;
    for (const auto& f : p.files) {
        total += f.second.size();
        excerpts += f.second.startsWith("[Excerpt: lines ") ? 1 : 0;
    }
    EXPECT_LE(total, DeepSnapshotLoader::kMaxTotalChars);
    // Over nine tenths of the budget must be filled, so the loader shares it out rather than
    // stopping at the first file that no longer fits whole.
    EXPECT_GT(total, DeepSnapshotLoader::kMaxTotalChars * 9 / 10) << "the budget is used";
    EXPECT_EQ(p.text("src/ledger_short.go"), "reconcile the ledger\n");
    // Every place but the short file's holds an excerpt.
    EXPECT_EQ(excerpts, DeepSnapshotLoader::kMaxFiles - 1);
}

// Fast and Balanced read exactly what the quick snapshot reads, byte for byte.
TEST(ProjectSnapshotLoader, QuickEffortsMatchTheQuickSnapshot) {
    TempDir dir;
    writeShop(dir);
    dir.write("lib/main.dart", "void main() {}\n");
    dir.write("src/secrets.json", "{\"apiKey\": \"abcdefghijklmnop1234\"}\n");
    // Both an empty request and a real one are compared.
    for (const QString& query : {QString(), QStringLiteral("fix the header spacing")}) {
        const LoadedProject before =
            testing_support::await(FileService::loadProjectSnapshot(dir.path(), query));
        for (ModelEffort effort : {ModelEffort::fast, ModelEffort::balanced}) {
            const auto now = testing_support::await(
                ProjectSnapshotLoader::load(dir.path(), query, effort, LocalFileSystem::shared()));
            EXPECT_EQ(now.project.fileNames, before.fileNames);
            EXPECT_EQ(now.project.files, before.files);
            EXPECT_EQ(now.project.combinedText.toUtf8(), before.combinedText.toUtf8());
            EXPECT_EQ(now.project.redactedCount, before.redactedCount);
            // Fast and balanced efforts build no ProjectIndex.
            EXPECT_EQ(now.index, nullptr);
        }
    }
    const auto deepRead = testing_support::await(ProjectSnapshotLoader::load(
        dir.path(), "invoice", ModelEffort::deep, LocalFileSystem::shared()));
    // Only deep effort returns the index it built, and there the order follows file content rather
    // than path.
    EXPECT_NE(deepRead.index, nullptr);
    EXPECT_EQ(deepRead.project.fileNames.first(), "server/billing/invoice_totals.py");
}

TEST(DeepSnapshot, AcceptedKinds) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // Kinds are judged by name alone. CMakeLists.txt, Makefile and Dockerfile pass by their whole
    // names, while notes.txt, a minified script, lock files, images and a.out are refused.
    const Case cases[] = {
        {"main.py", true},     {"server.go", true},    {"lib.rs", true},
        {"App.java", true},    {"Main.kt", true},      {"x.cpp", true},
        {"x.hpp", true},       {"Program.cs", true},   {"app.rb", true},
        {"index.php", true},   {"run.sh", true},       {"schema.sql", true},
        {"Cargo.toml", true},  {"build.gradle", true}, {"CMakeLists.txt", true},
        {"Makefile", true},    {"Dockerfile", true},   {"go.mod", true},
        {"page.tsx", true},    {"logo.png", false},    {"notes.txt", false},
        {"app.min.js", false}, {"yarn.lock", false},   {"package-lock.json", false},
        {"a.out", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ProjectIndex::acceptsFile(c.name), c.accepted) << c.name;
}

} // namespace

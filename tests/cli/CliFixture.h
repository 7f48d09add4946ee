#pragma once

#include "core/Json.h"
#include "platform/SqliteBoxStore.h"

#include "FakeAzureServer.h"
#include "FakeGeminiServer.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// What one run of vellaro-cli gave.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
    std::optional<Json> json() const { return json::parse(out); }
};

// A private home for vellaro-cli (its configuration, its data directory), a small Next.js
// project on disk and the two fake model servers, which answer while a run is under way.
class CliFixture : public testing::Test {
protected:
    void SetUp() override;

    // Runs vellaro-cli with the arguments and `env` on top of the private home.
    CliRun cli(const QStringList& args, const QByteArray& input = {}) const;
    // Stores a developer profile; most commands that analyse need one.
    void storeProfile() const;
    // Points Gemini at the fake server with a key.
    void useGemini();

    QString dataDir() const { return home.file(QStringLiteral("data")); }
    QString projectDir() const { return home.file(QStringLiteral("shop")); }
    // Every file of the data directory with its bytes.
    QHash<QString, QByteArray> storeFiles() const;
    // The store, opened after the runs that wrote it.
    std::unique_ptr<SqliteBoxStore> openStore() const;
    // The user content of the index-th generation request the fake Gemini received.
    QString generatedRequest(int index) const;

    testing_support::TempDir home;
    testing_support::FakeGeminiServer gemini;
    testing_support::FakeAzureServer azure;
    QHash<QString, QString> env;
};

// A draft in the model's answer format.
QString draftAnswer(const QString& prompt);

#pragma once

#include "services/analysis/PromptModel.h"

// Mock mode: a local, deterministic stand-in for Gemini behind the same interface. It reads
// the request it is given (the files section, the local audit, the user's words) and writes a
// draft in the model's answer format: the instruction names the most relevant file, restates
// the request with the usual constraints, and the issues are the local audit's first findings.
// Nothing leaves the machine.
class MockPromptModel final : public PromptModel {
public:
    QCoro::Task<std::optional<QString>> generate(QString prompt,
                                                 std::optional<ScreenPicture> picture) override;
    QCoro::Task<bool> healthCheck() override;
    bool hasApiKey() const override { return true; }
    // Drafts from the text alone; a picture goes nowhere.
    bool sendsPictures() const override { return false; }
    QString modelLabel() const override { return QStringLiteral("mock"); }
    bool writesLocally() const override { return true; }

    // The answer text for a request, as generate gives it.
    static QString draftFor(const QString& prompt);
};

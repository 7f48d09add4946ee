#pragma once

#include "services/analysis/PromptModel.h"

#include <memory>

// Stands for whichever model the configuration names now (Gemini, or mock mode's local
// writer), so that a changed key or mode takes effect without rebuilding what holds the model.
// A request already under way finishes on the model it started with.
class SwitchablePromptModel final : public PromptModel {
public:
    explicit SwitchablePromptModel(std::unique_ptr<PromptModel> current);
    void use(std::unique_ptr<PromptModel> model);
    const PromptModel& current() const { return *m_current; }

    QCoro::Task<std::optional<QString>> generate(QString prompt,
                                                 std::optional<ScreenPicture> picture) override;
    QCoro::Task<bool> healthCheck() override;
    bool hasApiKey() const override { return m_current->hasApiKey(); }
    bool sendsPictures() const override { return m_current->sendsPictures(); }
    QString modelLabel() const override { return m_current->modelLabel(); }
    bool writesLocally() const override { return m_current->writesLocally(); }

private:
    std::shared_ptr<PromptModel> m_current;
};

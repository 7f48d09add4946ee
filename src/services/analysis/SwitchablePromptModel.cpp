#include "services/analysis/SwitchablePromptModel.h"

SwitchablePromptModel::SwitchablePromptModel(std::unique_ptr<PromptModel> current)
    : m_current(std::move(current)) {}

void SwitchablePromptModel::use(std::unique_ptr<PromptModel> model) {
    m_current = std::move(model);
}

QCoro::Task<std::optional<QString>>
SwitchablePromptModel::generate(QString prompt, std::optional<ScreenPicture> picture) {
    // Held for the whole request: a switch meanwhile must not free the model under it.
    const std::shared_ptr<PromptModel> model = m_current;
    co_return co_await model->generate(std::move(prompt), std::move(picture));
}

QCoro::Task<bool> SwitchablePromptModel::healthCheck() {
    const std::shared_ptr<PromptModel> model = m_current;
    co_return co_await model->healthCheck();
}

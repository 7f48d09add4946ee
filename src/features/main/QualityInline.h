#pragma once

#include "features/main/QualityStatusLook.h"

#include <QWidget>

// A recent row's quality line: a 6-pixel dot in the status colour and the summary (or the
// status label) on one line.
class QualityInline : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 16;

    explicit QualityInline(QWidget* parent = nullptr);
    void setQuality(const std::optional<QString>& status, const std::optional<QString>& summary);
    const QString& text() const { return m_text; }
    QColor dotColor() const { return m_look.color; }
    QSize sizeHint() const override { return QSize(200, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QualityStatusLook m_look = QualityStatusLook::of(std::nullopt);
    QString m_text;
};

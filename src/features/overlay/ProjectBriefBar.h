#pragma once

#include <QWidget>

// One line under the field naming what the local project map found.
class ProjectBriefBar : public QWidget {
    Q_OBJECT
public:
    explicit ProjectBriefBar(QString brief, QWidget* parent = nullptr);

    void setBrief(const QString& brief);
    QString brief() const { return m_brief; }
    // The brief as it fits the bar's width.
    QString shownBrief() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF briefBox() const;

    QString m_brief;
};

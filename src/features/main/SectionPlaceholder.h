#pragma once

#include <QWidget>

// A section body that only carries its title, for sections still to be built.
class SectionPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit SectionPlaceholder(QString title, QWidget* parent = nullptr);
    const QString& title() const { return m_title; }

private:
    QString m_title;
};

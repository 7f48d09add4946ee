#pragma once

#include <QString>

// The process environment, read through an interface so that tests can set it.
class Environment {
public:
    virtual ~Environment() = default;
    virtual QString value(const QString& name) const = 0;
    bool has(const QString& name) const { return !value(name).isEmpty(); }
};

class ProcessEnvironment final : public Environment {
public:
    QString value(const QString& name) const override;
};

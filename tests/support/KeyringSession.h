#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A private D-Bus session bus for this test process, started before the first test and
// stopped after the last, optionally with a GNOME keyring daemon on it, unlocked with a
// password of the test's own. Nothing reaches the user's real session.
class KeyringSession : public testing::Environment {
public:
    explicit KeyringSession(bool withKeyring)
        : m_withKeyring(withKeyring) {}

    void SetUp() override;
    void TearDown() override;

private:
    static void stop(QProcess& process);

    bool m_withKeyring;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_bus;
    QProcess m_keyring;
};

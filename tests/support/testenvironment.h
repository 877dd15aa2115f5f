// Gives every test program a private world: its own temporary folder with HOME, the XDG folders and
// GNUPGHOME inside it, so that no user file is read or written and programs that ctest runs in
// parallel never share a file. Use TAMBER_TEST_MAIN instead of QTEST_MAIN.
#pragma once

#include <QString>
#include <QtTest>

namespace Tamber::Tests
{
enum class GnuPGHome {
    Empty,        // GNUPGHOME exists and is empty
    WithFixtures, // the fixture keys and certificates are imported, owner trust set
};

// Called from main() before the application object and before any GPGME call.
void setUpEnvironment(GnuPGHome home);
// Stops the agents started for GNUPGHOME and removes the temporary folder.
void tearDownEnvironment();

// The temporary folder of this program (short, so that agent socket paths stay valid).
QString temporaryRoot();
QString gnupgHome();
QString fixturesDirectory();

// Runs a GnuPG program (gpg, gpgsm, gpgconf, ...) on GNUPGHOME with the given arguments and input;
// returns its exit code (-1 when it could not run) and fills the outputs when given.
int runGnuPG(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray(),
             QByteArray *standardOutput = nullptr, QByteArray *standardError = nullptr);
}

#define TAMBER_TEST_MAIN_WITH_HOME(TestObject, Home)                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        Tamber::Tests::setUpEnvironment(Home);                                                                         \
        int result = 0;                                                                                                \
        {                                                                                                              \
            QApplication app(argc, argv);                                                                              \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                                                   \
            TestObject tc;                                                                                             \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            result = QTest::qExec(&tc, argc, argv);                                                                    \
        }                                                                                                              \
        Tamber::Tests::tearDownEnvironment();                                                                          \
        return result;                                                                                                 \
    }

// A test program with an empty GnuPG home.
#define TAMBER_TEST_MAIN(TestObject) TAMBER_TEST_MAIN_WITH_HOME(TestObject, Tamber::Tests::GnuPGHome::Empty)
// A test program whose GnuPG home holds the fixture keys.
#define TAMBER_TEST_MAIN_WITH_KEYS(TestObject) TAMBER_TEST_MAIN_WITH_HOME(TestObject, Tamber::Tests::GnuPGHome::WithFixtures)

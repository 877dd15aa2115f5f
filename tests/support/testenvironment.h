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
    WithFixtures, // tests/fixtures/import-fixtures has run on it: see tests/fixtures/README.md and
                  // fixturekeys.h for what it holds
};

// Called from main() before the application object and before any GPGME call. Initializes GPGME
// once GNUPGHOME is set; a failed fixture import ends the program with qFatal. The agents of the
// home are stopped and the folder removed at the end however the program ends (also on a crash,
// qFatal or a kill).
void setUpEnvironment(GnuPGHome home);
// Stops the agents of GNUPGHOME and of any other GnuPG home made inside the temporary folder, then
// removes the folder.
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

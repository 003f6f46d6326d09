// The dictionary picks its language from the system locale, which the
// environment sets; each locale therefore runs in a process of its own, with
// the language it must arrive at in VISTREL_EXPECTED_LANGUAGE.
#include <QtTest>

#include "testresources.h"
#include "uidictionary.h"

class SystemLocaleTest : public QObject {
    Q_OBJECT
private slots:
    void embeddedLanguagesMatchTheSystemLocale() {
        initTestResources();
        const QString expected = qEnvironmentVariable("VISTREL_EXPECTED_LANGUAGE");
        QVERIFY(!expected.isEmpty());
        QtUI::Dictionary dictionary;
        dictionary.loadDirectory(":/localization");
        QCOMPARE(dictionary.language(), expected);
    }
};

QTEST_GUILESS_MAIN(SystemLocaleTest)
#include "systemlocale_test.moc"

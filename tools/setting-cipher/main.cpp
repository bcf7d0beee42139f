// korvel-setting-cipher: reads one line of plain text on standard input and
// prints it as the agent stores a password in its settings file on this
// computer. The text comes on standard input so that it never shows in the
// process list.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/password_codec.h"
#include "platform/code_page.h"
#include "platform/system_info.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 1) {
        std::fprintf(stderr, "usage: echo <password> | %s\n", argv[0]);
        return 2;
    }
    std::string line;
    std::getline(std::cin, line);
    const QString plain = QString::fromUtf8(line.data(), qsizetype(line.size()));
    const SettingCipher cipher(KeyPhrase(MakeSystemInfo({})->computerName()), SystemCodePage());
    std::printf("%s\n", qPrintable(cipher.encrypt(plain)));
    return 0;
}

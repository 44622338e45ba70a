// SPDX-License-Identifier: MIT
// What the program's start-up is measured against: a plain Qt window of the main window's size.
// With --text it holds one button whose text is measured before the window maps, as any window
// laid out by text is: the font set-up a window with text pays before it shows.
#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv)
{
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(785, 308);
    if (withText) {
        auto* button = new QPushButton(QStringLiteral("Agregar"), &window);
        button->resize(button->sizeHint());
    }
    window.show();
    return app.exec();
}

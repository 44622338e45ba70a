// SPDX-License-Identifier: MIT
// What the program's start-up is measured against: a plain Qt window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(785, 308);
    window.show();
    return app.exec();
}

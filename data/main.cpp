// Entry of the invoicing program: wires the application object and the main
// window. Start-up steps grow here as the data module and windows arrive.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Pennaverde3");
    app.setApplicationDisplayName("Pennaverde");
    QMainWindow window;
    window.setObjectName("FormAnteprimaFattura");
    window.setWindowTitle("Pennaverde");
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

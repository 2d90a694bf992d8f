// Entry of the support-request mailer started by the invoicing program.
#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Assist");
    QDialog window;
    window.setObjectName("FormAssistMain");
    window.setWindowTitle("Assistenza");
    window.show();
    return app.exec();
}

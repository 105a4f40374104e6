// The About box frmAbout: program name, version and program-file date. One global instance,
// shown as the splash screen at start-up and by Help > About.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT

public:
    // The global instance; the first call creates it, which runs Form_Load.
    static frmAbout& instance();
    // Whether the global instance exists (created and not unloaded since).
    static bool exists();
    // Destroys the global instance; the next instance() creates and loads it again.
    static void unload();

    // Points the program-file date at another file; an empty path restores the running
    // executable. Read only by Form_Load.
    static void setProgramFileForTesting(const QString& path);

    // The OK picture's click: beeps and hides the box, which stays loaded.
    void AboutOK_Click();

    QPushButton* AboutOK; // flat button showing the drawn "OK" picture
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Description;
    QLabel* RevisionLabel;
    QLabel* UpdateDate;
    QLabel* comments;
    QLabel* Copyright;
    QLabel* badpathlabel;

private:
    frmAbout();
    void Form_Load();
};

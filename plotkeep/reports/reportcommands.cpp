#include "reports/costchart.h"
#include "reports/datareport.h"
#include "reports/feature.h"
#include "reports/reportpreview.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

using reports::ReportId;

namespace {

struct ReportCommand {
    const char* name;        // the preview's object name
    sowery::RecordKind kind; // what RefreshFiles must find
    const char* nothing;
    const char* suffix;
};

const ReportCommand commands[] = {
    {"rptCropCost", sowery::RecordKind::Crops, "No Crop Records Were Found! ",
     " - Crop Cost Report"},
    {"rptCropYield", sowery::RecordKind::HarvestedCrops, "No Crop Yield Records Were Found! ",
     " - Crop Yield Report"},
    {"rptEquip", sowery::RecordKind::Equipment, "No Equipment Records Were Found! ",
     " - Equipment Inventory Report"},
    {"rptVendors", sowery::RecordKind::Suppliers, "No Supplier Records Were Found! ",
     " - Supplier List Report"},
    {"rptCropCostPerYield", sowery::RecordKind::Crops, "No Crop Records Were Found! ",
     " - Crop Cost per Yield Unit Report"},
};

// The report previews on screen. Each is a window of its own, not a child window of the
// main window, so that it can be read beside the record windows and outlive the main window.
QList<reports::ReportPreview*> openPreviews() {
    QList<reports::ReportPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<reports::ReportPreview*>(w); preview && w->isVisible()) {
            out << preview;
        }
    }
    return out;
}

} // namespace

QWidget* ShowReport(frmMain* main, ReportId id) {
    const ReportCommand& command = commands[static_cast<int>(id)];
    tk().SetWindowPointer(main, Pointer::Hourglass);
    SharedRecordset = SharedPlow().RefreshFiles(command.kind, QString());
    if (!SharedRecordset || (SharedRecordset->IsEOF() && SharedRecordset->IsBOF())) {
        CloseSharedRecordset();
        tk().SetWindowPointer(main, Pointer::Default);
        tk().MsgBox(QString::fromLatin1(command.nothing), Buttons::Ok, Icon::Exclamation);
        return nullptr;
    }
    CloseSharedRecordset();

    reports::DataReport& data = reports::TheDataReport();
    // A second request replaces the first preview with one of this moment's rows (Run
    // lets the old rows go first).
    for (reports::ReportPreview* old : openPreviews()) {
        if (old->objectName() == QLatin1String(command.name)) {
            old->close();
        }
    }
    // The pointer stays an hourglass while the rows are read: a long report takes a moment.
    const bool read = data.Run(id);
    tk().SetWindowPointer(main, Pointer::Default);
    if (!read) {
        tk().MsgBox(QStringLiteral("The report could not be read from the database. ") +
                        data.ErrorText(),
                    Buttons::Ok, Icon::Exclamation);
        return nullptr;
    }

    auto* preview =
        new reports::ReportPreview(reports::LayoutOf(id), data.Rows(id), app::strOwnerName,
                                   QLocale().toString(tk().Today(), QLocale::LongFormat));
    preview->setObjectName(QString::fromLatin1(command.name));
    preview->setWindowTitle(QString::fromLatin1(app::Title) + QString::fromLatin1(command.suffix));
    preview->setWindowIcon(QIcon(app::AppPath(QStringLiteral("/images/quillfen.ico"))));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    if (id == ReportId::CropCostPerYield) {
        reports::AttachCostChart(preview, data.Rows(id));
    }
    // Each further preview a step down and right of the one before, on the main window's
    // screen.
    reports::PlaceWindow(preview, main, static_cast<int>(openPreviews().size()));
    preview->show();
    preview->raise();
    preview->activateWindow();
    // The child windows are arranged as after every command; the preview is not one of them.
    main->Cascade();
    preview->setFocus();
    return preview;
}

void ReleaseDataReport() {
    reports::ReleaseDataReport();
}

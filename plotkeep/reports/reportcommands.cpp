#include "reports/costchart.h"
#include "reports/datareport.h"
#include "reports/feature.h"
#include "reports/reportpreview.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QIcon>
#include <QLocale>
#include <QMdiSubWindow>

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
    if (QWidget* old = main->FindChild(QString::fromLatin1(command.name))) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(old->parentWidget())) {
            sub->close();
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
    if (id == ReportId::CropCostPerYield) {
        reports::AttachCostChart(main->Area(), preview, data.Rows(id));
    }
    QMdiSubWindow* sub = main->Area()->addSubWindow(preview);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(preview->windowIcon());
    sub->resize(main->Area()->size() * 0.9);
    sub->show();
    main->Area()->setActiveSubWindow(sub);
    main->Cascade();
    preview->setFocus();
    return preview;
}

void ReleaseDataReport() {
    reports::ReleaseDataReport();
}

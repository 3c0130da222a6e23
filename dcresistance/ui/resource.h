// Resource numbers of the windows and their controls. Every widget carries
// the name of its number as objectName (and the number as the property
// "controlId"), so tests and translations find it by that name.
#pragma once

#include <QString>

class QWidget;
class QObject;

namespace quorvex {

// Dialogs.
constexpr int IDD_QUORVEX_FORM = 101;
constexpr int IDD_COMM = 136;

// Frame commands.
constexpr int ID_EXIT = 32771;
constexpr int ID_PORT_SETTINGS = 32772;
constexpr int ID_CONVERSION_SETTINGS = 32773;
constexpr int ID_HISTORY = 32774;
constexpr int ID_SAVE_REPORT = 32775;
constexpr int ID_WORD_EXPORT = 32776;
constexpr int ID_CONNECT = 32777;
constexpr int ID_DEMAGNETIZE = 32778;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;

// Status bar panes.
constexpr int ID_INDICATOR_DEVICE = 101;
constexpr int ID_INDICATOR_PORT = 102;
constexpr int ID_INDICATOR_CLOCK = 103;

// The measuring view (dialog 101).
constexpr int IDC_WINDING = 1000;
constexpr int IDC_TAP = 1001;
constexpr int IDC_CURRENT = 1002;
constexpr int IDC_TEST = 1003;
constexpr int IDC_EMERGENCY_STOP = 1004;
constexpr int IDC_INSTRUMENT_SAVE = 1005;
constexpr int IDC_INSTRUMENT_PRINT = 1006;
constexpr int IDC_EXIT_TEST = 1007;
constexpr int IDC_CONTROL_PANEL = 1008;
constexpr int IDC_ORDER = 1009;
constexpr int IDC_RADIO_A0 = 1011;
constexpr int IDC_RADIO_B0 = 1012;
constexpr int IDC_RADIO_C0 = 1013;
constexpr int IDC_RADIO_AB = 1014;
constexpr int IDC_RADIO_BC = 1015;
constexpr int IDC_RADIO_CA = 1016;
constexpr int IDC_RADIO_YN = 1017;
constexpr int IDC_RADIO_Y = 1018;
constexpr int IDC_RADIO_D = 1019;
constexpr int IDC_PHASE_TEST = 1020;
constexpr int IDC_ASSIST_TEST = 1021;
constexpr int IDC_THREE_PHASE_TEST = 1023;
constexpr int IDC_HEADING_1 = 1024;
constexpr int IDC_HEADING_2 = 1025;
constexpr int IDC_HEADING_3 = 1026;
constexpr int IDC_CONVERTED_LINE_1 = 1027;  // 1027..1029
constexpr int IDC_MEASURED_LINE_1 = 1030;
constexpr int IDC_MEASURED_LINE_2 = 1031;
constexpr int IDC_MEASURED_LINE_3 = 1032;
constexpr int IDC_CURRENT_1 = 1033;
constexpr int IDC_CURRENT_2 = 1034;
constexpr int IDC_CURRENT_3 = 1035;
constexpr int IDC_VOLTAGE_1 = 1036;         // 1036..1038
constexpr int IDC_LINE_UNBALANCE = 1039;
constexpr int IDC_PHASE_UNBALANCE = 1040;
constexpr int IDC_CONVERTED_PHASE_1 = 1041;  // 1041..1043
constexpr int IDC_MEASURED_PHASE_1 = 1044;   // 1044, 1046, 1047
constexpr int IDC_LOAD_TIME = 1045;
constexpr int IDC_MEASURED_PHASE_2 = 1046;
constexpr int IDC_MEASURED_PHASE_3 = 1047;
constexpr int IDC_CONVERSION_SWITCH = 1051;
constexpr int IDC_DEVICE_NUMBER = 1052;
constexpr int IDC_MATERIAL = 1053;
constexpr int IDC_TEST_TEMPERATURE = 1054;
constexpr int IDC_REFERENCE_TEMPERATURE = 1056;
constexpr int IDC_HIDDEN_LABEL = 1067;
constexpr int IDC_PHASE_HEADING_1 = 1070;
constexpr int IDC_PHASE_HEADING_2 = 1071;
constexpr int IDC_PHASE_HEADING_3 = 1072;
constexpr int IDC_CONFIRM_CURRENT = 1073;

// The conversion settings dialog (dialog 142).
constexpr int IDD_SET = 142;
constexpr int IDC_SET_TEST_TEMPERATURE = 1005;
constexpr int IDC_SET_REFERENCE_TEMPERATURE = 1006;
constexpr int IDC_SET_SWITCH = 1009;
constexpr int IDC_SET_MATERIAL = 1010;

// The demagnetizing dialog (dialog 146).
constexpr int IDD_DEMAGNETIZE = 146;
constexpr int IDC_CHARGE_CURRENT = 1022;
constexpr int IDC_DISCHARGE_CURRENT = 1023;
constexpr int IDC_DEMAGNETIZE_PROGRESS = 1024;
constexpr int IDC_DEMAGNETIZE_AB = 1063;
constexpr int IDC_DEMAGNETIZE_BC = 1064;
constexpr int IDC_DEMAGNETIZING = 1065;

// The record store dialog (dialog 145).
constexpr int IDD_HISTORY = 145;
constexpr int IDC_OPEN_RECORD = 1057;
constexpr int IDC_DELETE_RECORD = 1058;
constexpr int IDC_CLEAR_RECORDS = 1059;
constexpr int IDC_STORED_COUNT = 1060;
constexpr int IDC_FREE_SPACE = 1061;
constexpr int IDC_RECORD_LIST = 1062;

// The test record dialog (dialog 147).
constexpr int IDD_RECORD = 147;
constexpr int IDC_RECORD_PRINT = 1068;
constexpr int IDC_RECORD_TEXT = 1069;

// The port dialog (dialog 136).
constexpr int IDC_COMM_PORT = 1000;
constexpr int IDC_COMM_BAUD = 1001;

// The name of a view control, command or pane number ("IDC_WINDING", ...).
QString controlName(int id);
// The same for the port dialog's two combo boxes.
QString commControlName(int id);
// Sets objectName and the "controlId" property.
void nameControl(QObject* o, const QString& name, int id);

}  // namespace quorvex

/*
 * Ties control numbers to the names that widgets carry. Numbers repeat between dialogs: 1000 is
 * IDC_WINDING in the measuring view and IDC_COMM_PORT in the port dialog. The port dialog
 * therefore has its own lookup, and the settings, record and demagnetizing dialogs hand
 * nameControl their names outright.
 */
#include "ui/resource.h"

#include <QObject>
#include <QVariant>

#include <map>

namespace quorvex {

QString controlName(int id) {
  // Built once, at the first call. The keys must stay unique, since a map keeps a single entry per
  // number; a control of another dialog that reuses a number can't be added here. The measured
  // phase values are not consecutive: 1045 is the load time, so they run 1044, 1046, 1047.
  static const std::map<int, const char*> names = {
      {IDC_WINDING, "IDC_WINDING"},
      {IDC_TAP, "IDC_TAP"},
      {IDC_CURRENT, "IDC_CURRENT"},
      {IDC_TEST, "IDC_TEST"},
      {IDC_EMERGENCY_STOP, "IDC_EMERGENCY_STOP"},
      {IDC_INSTRUMENT_SAVE, "IDC_INSTRUMENT_SAVE"},
      {IDC_INSTRUMENT_PRINT, "IDC_INSTRUMENT_PRINT"},
      {IDC_EXIT_TEST, "IDC_EXIT_TEST"},
      {IDC_CONTROL_PANEL, "IDC_CONTROL_PANEL"},
      {IDC_ORDER, "IDC_ORDER"},
      {IDC_RADIO_A0, "IDC_RADIO_A0"},
      {IDC_RADIO_B0, "IDC_RADIO_B0"},
      {IDC_RADIO_C0, "IDC_RADIO_C0"},
      {IDC_RADIO_AB, "IDC_RADIO_AB"},
      {IDC_RADIO_BC, "IDC_RADIO_BC"},
      {IDC_RADIO_CA, "IDC_RADIO_CA"},
      {IDC_RADIO_YN, "IDC_RADIO_YN"},
      {IDC_RADIO_Y, "IDC_RADIO_Y"},
      {IDC_RADIO_D, "IDC_RADIO_D"},
      {IDC_PHASE_TEST, "IDC_PHASE_TEST"},
      {IDC_ASSIST_TEST, "IDC_ASSIST_TEST"},
      {IDC_THREE_PHASE_TEST, "IDC_THREE_PHASE_TEST"},
      {1024, "IDC_HEADING_1"},
      {1025, "IDC_HEADING_2"},
      {1026, "IDC_HEADING_3"},
      {1027, "IDC_CONVERTED_LINE_1"},
      {1028, "IDC_CONVERTED_LINE_2"},
      {1029, "IDC_CONVERTED_LINE_3"},
      {1030, "IDC_MEASURED_LINE_1"},
      {1031, "IDC_MEASURED_LINE_2"},
      {1032, "IDC_MEASURED_LINE_3"},
      {1033, "IDC_CURRENT_1"},
      {1034, "IDC_CURRENT_2"},
      {1035, "IDC_CURRENT_3"},
      {1036, "IDC_VOLTAGE_1"},
      {1037, "IDC_VOLTAGE_2"},
      {1038, "IDC_VOLTAGE_3"},
      {IDC_LINE_UNBALANCE, "IDC_LINE_UNBALANCE"},
      {IDC_PHASE_UNBALANCE, "IDC_PHASE_UNBALANCE"},
      {1041, "IDC_CONVERTED_PHASE_1"},
      {1042, "IDC_CONVERTED_PHASE_2"},
      {1043, "IDC_CONVERTED_PHASE_3"},
      {1044, "IDC_MEASURED_PHASE_1"},
      {IDC_LOAD_TIME, "IDC_LOAD_TIME"},
      {1046, "IDC_MEASURED_PHASE_2"},
      {1047, "IDC_MEASURED_PHASE_3"},
      {IDC_CONVERSION_SWITCH, "IDC_CONVERSION_SWITCH"},
      {IDC_DEVICE_NUMBER, "IDC_DEVICE_NUMBER"},
      {IDC_MATERIAL, "IDC_MATERIAL"},
      {IDC_TEST_TEMPERATURE, "IDC_TEST_TEMPERATURE"},
      {IDC_REFERENCE_TEMPERATURE, "IDC_REFERENCE_TEMPERATURE"},
      {IDC_HIDDEN_LABEL, "IDC_HIDDEN_LABEL"},
      {1070, "IDC_PHASE_HEADING_1"},
      {1071, "IDC_PHASE_HEADING_2"},
      {1072, "IDC_PHASE_HEADING_3"},
      {IDC_CONFIRM_CURRENT, "IDC_CONFIRM_CURRENT"},
      {ID_EXIT, "ID_EXIT"},
      {ID_PORT_SETTINGS, "ID_PORT_SETTINGS"},
      {ID_CONVERSION_SETTINGS, "ID_CONVERSION_SETTINGS"},
      {ID_HISTORY, "ID_HISTORY"},
      {ID_SAVE_REPORT, "ID_SAVE_REPORT"},
      {ID_WORD_EXPORT, "ID_WORD_EXPORT"},
      {ID_CONNECT, "ID_CONNECT"},
      {ID_DEMAGNETIZE, "ID_DEMAGNETIZE"},
      {ID_APP_ABOUT, "ID_APP_ABOUT"},
      {ID_APP_EXIT, "ID_APP_EXIT"},
      {ID_VIEW_TOOLBAR, "ID_VIEW_TOOLBAR"},
      {ID_VIEW_STATUS_BAR, "ID_VIEW_STATUS_BAR"},
  };
  auto it = names.find(id);
  // An unlisted number still gets a usable name: 1010 becomes "IDC_1010".
  return it == names.end() ? QStringLiteral("IDC_%1").arg(id) : QString::fromLatin1(it->second);
}

QString commControlName(int id) {
  // Any number other than IDC_COMM_PORT yields the baud name, so pass nothing but the two combo
  // box numbers.
  return id == IDC_COMM_PORT ? QStringLiteral("IDC_COMM_PORT") : QStringLiteral("IDC_COMM_BAUD");
}

void nameControl(QObject* o, const QString& name, int id) {
  // The name serves findChild and similar lookups. The number goes into a dynamic property, which
  // needs no declaration in the widget's class and is read back with property("controlId").
  o->setObjectName(name);
  o->setProperty("controlId", id);
}

}  // namespace quorvex

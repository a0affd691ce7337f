#pragma once
// The left half of the page "Данные устройства и управление": the device
// tree and the group "Параметры" (parameter grid, "Сохранить", "Описание
// параметра"). It shows the main window's device model and forwards edits to
// the core parameter operations.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "device/device_model.h"
#include "device/image_read.h"
#include "device/parameter_device.h"
#include "device/parameter_row.h"
#include "link/link.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace vesk::ui {

class DeviceTreeModel;
class DeviceTreeView;
class ParameterDelegate;
class ParameterGrid;
class ParameterTableModel;

class DeviceView : public QWidget {
  Q_OBJECT
 public:
  DeviceView(DeviceModel& model, TSprintM& link, Catalogue& catalogue, Messages& messages,
             QWidget* parent = nullptr);
  ~DeviceView() override;

  // The main window's connect on demand; true when the link is connected.
  void setConnectOnDemand(std::function<bool()> connect);

  // Shows model.tree anew (after a load, an import, a project or journal
  // file open) and clears the parameter grid.
  void refreshTree();

  // "Загрузить конфигурацию": connects on demand, reads the device into the
  // model and shows the new tree. False when nothing was loaded.
  bool loadConfiguration();
  // How "Загрузить конфигурацию" reads the two memories: only the pieces in
  // use (the default) or whole ("Читать память полностью").
  void setImageReadMode(ImageReadMode mode) { readMode_ = mode; }

  // The main window's logic listing, cleared when a name is edited (the
  // listing no longer matches the configuration). Without it nothing is
  // cleared.
  void setLogicListing(std::vector<std::string>* listing);

  // What a left click on the node (index into model.tree) does: the grid
  // shows its parameters, read from the device, or a group's long caption.
  void selectNode(int node);
  int selectedNode() const { return selectedNode_; }

  const ParameterTable& parameters() const { return table_; }

 signals:
  // A block or signal was renamed: the configuration image in the model
  // was rebuilt, and the device gets it with the next configuration write.
  void configurationRenamed();

 private:
  void showTable();
  // The name column as wide as the longest name shown.
  void fitNameColumn();
  void checkValues();
  // Check-and-accept; after a click in the grid (clickedRow >= 0) that
  // row's description shows first.
  void checkValuesAfter(int clickedRow);
  void cancelEdit(int row);
  void gridClicked(int row);
  void saveClicked();
  void editText(int row);
  void focusMoved(QWidget* from, QWidget* to);

  DeviceModel& model_;
  TSprintM& link_;
  Catalogue& catalogue_;
  Messages& messages_;
  std::function<bool()> connect_;
  ImageReadMode readMode_ = ImageReadMode::Used;
  LinkParameterDevice device_;
  ParameterTable table_;
  int selectedNode_ = -1;
  TreeNodeData selectedData_;
  bool selecting_ = false;
  bool checking_ = false;
  std::vector<std::string> ownListing_;
  std::vector<std::string>* listing_ = &ownListing_;

  DeviceTreeModel* treeModel_;
  DeviceTreeView* TreeView1;
  QGroupBox* GroupBox1;  // "Параметры"
  QPushButton* Button3;  // "Сохранить"
  ParameterTableModel* gridModel_;
  ParameterDelegate* gridDelegate_;
  ParameterGrid* StringGrid1;
  QPlainTextEdit* RichEdit1;  // "Описание параметра"
};

}  // namespace vesk::ui

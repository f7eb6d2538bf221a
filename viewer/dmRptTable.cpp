#include "dmRptTable.h"

TdtmRptTable::TdtmRptTable(TComponent* AOwner) : TDataModule(AOwner) {}

TdtmRptTable::~TdtmRptTable() = default;

void TdtmRptTable::CreateComponents()
{
  SetName("dtmRptTable");
  CreateTables();
  OnCreate = [this](TObject* Sender) { DataModule_Create(Sender); };
}

void TdtmRptTable::DataModule_Create(TObject* /*Sender*/)
{
  FMemoryTables = {TblRptDetail_, TblRptLeads_, TblRptClinicNotes_};
  for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot)
    FMemoryTables[static_cast<size_t>(2 + Slot)] = LeadTable(Slot);
}

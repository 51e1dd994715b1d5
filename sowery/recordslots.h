#pragma once

// The one place that says what each element of the record arrays holds. Plow's Add* and
// Update* operations take their values from these slots, and the windows fill them by
// the same names, so inserting a field means adding a name here, never renumbering.

namespace sowery {

// The index of a named slot in its array.
template <typename Slot> constexpr int SlotOf(Slot slot) {
    return static_cast<int>(slot);
}
// The array size that holds every named slot of a table (its `Count`).
template <typename Slot> constexpr int SlotCount() {
    return static_cast<int>(Slot::Count);
}

// tblCrops, strText of AddCrop and UpdateCrop.
enum class CropText {
    Name,
    SeedNumber,
    Units,
    Supplier,
    Weather,
    TempType,
    Notes,
    YieldUnit, // UpdateCrop only
    Key,       // UpdateCrop: the record to change
    Count,
    // AddCrop records no yield yet, so the new record's key travels in that slot.
    NewKey = YieldUnit,
};

// tblCrops, sngValues of AddCrop and UpdateCrop.
enum class CropNumber {
    Qty,
    SeedCost,
    FertCost,
    ChemCost,
    Labor,
    Misc,
    Temp,
    Yield, // UpdateCrop only
    Count,
};

// tblEquip, strText of AddEquipment (Key: the new key) and UpdateEquipment.
enum class EquipText {
    Type,
    Name,
    Supplier,
    Description,
    Serial,
    Model,
    Location,
    Key,
    Count,
};

// tblEquip, sngValues.
enum class EquipNumber {
    Cost,
    CurrentValue,
    Count,
};

// tblVendors, strText of AddVendor (Key: the new key) and UpdateVendors.
enum class VendorText {
    Supplier,
    Add1,
    Add2,
    City,
    State,
    Zip,
    Country,
    Phone1,
    Contact,
    Email,
    WebURL,
    Notes,
    Key,
    Count,
};

// tblConfig, strText of AddConfig and UpdateConfig.
enum class ConfigText {
    FName,
    LName,
    Add1,
    Add2,
    City,
    State,
    Zip,
    Country,
    Email,
    FullName,
    Count,
};

// The kinds of record RefreshFiles lists the keys of.
enum class RecordKind {
    Crops = 1,
    Equipment = 2,
    Suppliers = 3,
    HarvestedCrops = 4, // crops with a yield recorded
};

// The error numbers the program reports and sorts failures by.
namespace ErrorNumber {
inline constexpr int OutOfMemory = 7;
inline constexpr int Internal = 51;
inline constexpr int FileNotFound = 53;
inline constexpr int PathFileAccess = 75;
inline constexpr int ConnectionNotOpen = 3704;
inline constexpr int ConnectionUnusable = 3709;
} // namespace ErrorNumber

} // namespace sowery

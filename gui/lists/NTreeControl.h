#pragma once

// The tree control: the visible nodes of a tree as rows of a list box, indented per level,
// with connecting lines, an open/close cross on every node with children and an optional
// check box. The template reaches a node type's specifics only through NTreeNodeTraits<T>
// and its public links (parent, nextSibling, level, children, state). Main thread.

#include <cstdint>
#include <memory>

#include "base/core/NItemType.h"
#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "base/core/NTreeT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "gui/basics/NListBox.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"
#include "gui/lists/NTreeNodeTraits.h"
#include "params/values/NContent.h"

class NDrawer;
class NXmlItem;

// Something a client hangs on a tree item; the item deletes it when it owns it.
class NTreeControlAttachment
{
public:
    virtual ~NTreeControlAttachment() = default;
};

// A node of a tree written in a layout document.
class NTreeControlItem : public NTreeT<NTreeControlItem>
{
public:
    // Kinds of attachment: whether the item deletes it.
    enum AttachmentKind : uint8_t
    {
        kBorrowedAttachment = 0,
        kOwnedAttachment = 1,
    };

    // Enabled, open, with a check box, unchecked; content aligned "left,center" on one
    // line. Allocates the content.
    NTreeControlItem();
    ~NTreeControlItem();

    // Reads the content and the node's attributes, then every "item" child as a new
    // child node. Returns the node to select: the last "selected" one in document order,
    // a descendant winning over its ancestors; null when none. Allocates.
    NTreeControlItem* LoadDefinition(NXmlItem& item);

    // Replaces (and deletes when owned) the previous attachment.
    void SetAttachment(NTreeControlAttachment* object, AttachmentKind kind);

    NListItemState::Set state = NListItemState::Enabled | NListItemState::Open | NListItemState::HasCheckBox;
    NContent content;
    AttachmentKind attachmentKind = kBorrowedAttachment;
    NTreeControlAttachment* attachment = nullptr;
};

// Bits of NTreeControlT::treeFlags.
struct NTreeControlFlags
{
    enum Enum : uint8_t
    {
        // The control deletes the root when it is replaced and when it is destroyed.
        ownsRoot = 1,
        // The root is a row of its own.
        showRoot = 2,
        // A click on a row opens that node and all its ancestors.
        autoOpen = 4,
        // With autoOpen the root's children are all closed first.
        autoOpenCollapsesOthers = 8,
    };
};

template <class T>
class NTreeControlT : public NListBoxBase
{
public:
    using Traits = NTreeNodeTraits<T>;
    using Rows = NListT<T, NItemType::Borrowed, 0, 0>;
    using ItemEvent = NEvent<NOnItemParams<T*>, NHandlerNoAdditionals>;
    // Row height and check-box size without a style.
    static constexpr int kStandardRowHeight = 14, kStandardCheckBoxSize = 8;

    NTreeControlT(NControl& parent, NStringT<60> const& id);
    ~NTreeControlT() override;

    // A new default node as the root (through SetRoot). Allocates.
    void CreateRoot();
    // The same root again does nothing; an owned old root is deleted. Once the window is
    // initialised the selection is dropped and the rows are rebuilt.
    void SetRoot(T* newRoot);

    // Rebuilds the rows and the scroll bar; keeps a selection that is still a row,
    // otherwise selects the first row without notification. Allocates only when the rows
    // outgrow their storage (or a lazy node reads its children).
    void ActualiseState();
    // The row height from the list box's rule, at least the style's tree row height, and
    // the style's check-box size. No allocation.
    void ActualiseItemHeight();
    // Opens every descendant of node (the root for null), or closes its direct children;
    // then opens or closes its ancestors and, with actualise, rebuilds.
    void ExpandTree(T* node, bool open, bool actualise);
    void _ExpandTree(T* node, bool open);
    // Opens or closes one node; raises OnItemOpen and OnSelect.
    void ToggleOpenItem(T* node);
    // 0 becomes 1, anything else 0; a disabled node is left alone. Raises OnItemCheck.
    void ToggleCheck(T* node);
    // Ignores a row outside the rows; OnSelect with notify when the selection changed.
    void SetSelectedItem(int row, bool notify);
    // Scrolls the node's row into view, or opens its ancestors when it has no row;
    // deferred while the row height is unknown.
    void EnsureVisible(T* node);
    // Clamped to the rows.
    void EnsureVisible(int row);
    void OnScrollBarMove(NOnNotifyParams& params);

    // The node's row, -1 when it has none. Linear in the rows; no allocation.
    int GetRow(T const* node) const;
    // The columns a node is indented by: its level, one more when the root is shown.
    int GetDepth(T const& node) const;
    // The left edge of indentation column k, in control coordinates.
    int ColumnX(int k) const { return clientRect.left + marginX + k * levelIndent; }
    // Row r's rectangle in control coordinates (inclusive).
    NRectT<int> GetRowRect(int row) const;

    bool HasTreeFlag(NTreeControlFlags::Enum f) const noexcept { return (treeFlags & f) != 0; }
    void SetTreeFlag(NTreeControlFlags::Enum f, bool on) noexcept
    {
        treeFlags = uint8_t(on ? treeFlags | f : treeFlags & ~f);
    }

    // "showroot" after the list box's attributes.
    void LoadDefinition(NXmlItem& item) override;
    // Width 0; the minimal visible rows times the row height.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    void InitializeControl() override;
    void Paint(NDrawer& drawer) override;
    void Actualise() override;
    // "Tree-control" and its usage lines. Allocates.
    void GetHelpInfo(NXmlItem& item) override;
    int Event(NSystemEventParams const& event) override;
    // "link" over a check box or a cross; else the default.
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;
    // The open, check and selection state by the nodes' identifiers. Allocate.
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    // One row: background, lines and cross, content, check box. row is inclusive and
    // narrowed by 2 on both sides; client is the client rectangle.
    virtual void PaintItem(NDrawer& drawer, NRectT<int> row, NRectT<int> const& client, int index);
    // What a node's row shows.
    virtual NContent GetItemContent(T& node, NListItemState::Set state);
    // The state of node and of the nodes below it into item; true when it wrote any.
    virtual bool SaveTreeState(T& node, NXmlItem& item);
    virtual void LoadTreeState(T& node, NXmlItem& item);

    // "check" when check boxes are shown and the node is checked.
    bool SaveTreeCheckState(T& node, NXmlItem& item);
    // The identifiers from the root's child down to node as "item" children of a new
    // element called name; false when there was nothing to write.
    bool SaveTreePath(T* node, NXmlItem& item, NStringT<60> const& name);
    // The deepest node the saved path reaches, the root when it reaches none; null
    // without a root.
    T* LoadTreePath(NXmlItem& item, NStringT<60> const& name);
    // Clears the check and open state of node and of every node below it.
    void SetDefaultItemStates(T& node);
    // The first child of parent whose identifier matches id (letter case and
    // diacritics ignored); -1 for none or an empty id.
    int GetItemByID(T& parent, NStringT<60> const& id);

    T* root = nullptr;
    // The selected node; never owned.
    T* selectedItem = nullptr;
    // The visible nodes in display order; never owned.
    Rows rows;
    int32_t drawLines = 1;
    int32_t marginX = 2;
    int32_t levelIndent = 14;
    int32_t lineOffset = 5;
    int32_t lineGap = 2;
    int32_t crossSize = 9;
    // A node to scroll into view as soon as the row height is known.
    T* pendingVisible = nullptr;
    // Queued: a handler gets the node's pointer, valid only while the node lives (a lazily
    // read tree deletes the children of nodes it closes, SetRoot the whole tree).
    ItemEvent OnItemCheck;
    ItemEvent OnItemOpen;
    uint8_t treeFlags =
        NTreeControlFlags::ownsRoot | NTreeControlFlags::showRoot | NTreeControlFlags::autoOpenCollapsesOthers;

protected:
    // Whether node lies strictly below ancestor.
    static bool IsBelow(T const* node, T const& ancestor) noexcept;
    // Keeps the selection, the pending node and the rows off node's children, then lets
    // a lazy node type delete them. The caller rebuilds the rows.
    void ForgetChildren(T& node);
    // Appends node and its open part in pre-order; sets found when it meets the selection.
    void AddRows(T& node, bool& found);
    // The row under a point in control coordinates, -1 for none.
    int RowAt(NVector2DT<int> point) const;
    // Whether a point lies on the row's check box or on its cross column.
    bool OnCheckBox(int row, NVector2DT<int> point) const;
    bool OnCross(int row, NVector2DT<int> point);
    int HandlePress(NSystemEventParams const& event);
    int HandleKeyDown(NSystemEventParams const& event);
    void RaiseSelect();
};

// A tree read from a layout element "treecontrol".
class NTreeControl : public NTreeControlT<NTreeControlItem>
{
public:
    NTreeControl(NControl& parent_, NStringT<60> const& id_) : NTreeControlT<NTreeControlItem>(parent_, id_) {}
    ~NTreeControl() override;

    // The list box's and the tree's attributes, the tree from the first "item" child,
    // its "selected" node, then "checkboxes", "showroot" and "open". Allocates.
    void LoadDefinition(NXmlItem& item) override;
};

#include "gui/lists/NTreeControlT.h"
#include "gui/lists/NTreeControlState.h"

extern template class NTreeControlT<NTreeControlItem>;

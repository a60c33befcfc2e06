// GDAL reads the placemarks' geometry and resolves their styles, but it flattens the folders and drops the
// viewpoints. So the outline is read here, and GDAL is given the placemarks alone, named by their numbers.

#include "earth/effects/kml/KMLReader.h"

#include "earth/core/StringUtils.h"
#include "earth/sources/GDALSupport.h"

#include <ogr_featurestyle.h>
#include <ogrsf_frmts.h>
#include <pugixml.hpp>

#include <sstream>

namespace osgEarth::Drivers {
namespace {

using Symbology::Color;

// Both "relativeToGround" and "relativeToSeaFloor" give AboveGround. "clampToGround", an empty
// name and an unknown one give OnGround.
AltitudeMode altitudeModeNamed(std::string_view name)
{
    if (name == "absolute")
        return AltitudeMode::Absolute;
    return startsWith(name, "relativeTo") ? AltitudeMode::AboveGround : AltitudeMode::OnGround;
}

void readViewpoint(const pugi::xml_node& element, KMLItem& item)
{
    const pugi::xml_node view = element.child("LookAt") ? element.child("LookAt") : element.child("Camera");
    if (!view)
        return;
    const auto number = [&view](const char* name) {
        // A missing or unreadable element counts as 0.
        return parse<double>(view.child_value(name)).value_or(0);
    };
    // A tilt of 0 looks straight down. A camera has no range: it is given a point just ahead to look at.
    constexpr double kLeastRange = 1;
    // KML measures tilt up from straight down, and the pitch here is measured from the horizon: a
    // tilt of 60 becomes -30.
    item.viewpoint =
        Viewpoint(item.name, number("longitude"), number("latitude"), number("altitude"), number("heading"),
                  number("tilt") - 90, std::max(number("range"), kLeastRange));
    item.viewpointAltitudeMode = altitudeModeNamed(trim(view.child_value("altitudeMode")));
}

/// GDAL passes on a polygon's colour but not whether it is filled, so an unfilled one is made clear.
void clearUnfilledPolygons(const pugi::xml_node& document)
{
    for (const pugi::xpath_node& found : document.select_nodes("//PolyStyle[fill]")) {
        pugi::xml_node style = found.node();
        if (!parse<bool>(style.child_value("fill")).value_or(true)) {
            // KML colours start with the alpha, so the leading 00 makes the polygon clear. The old
            // colour goes first, so that the new one does not stand beside it.
            style.remove_child("color");
            style.prepend_child("color").text() = "00ffffff";
        }
    }
}

/// Reads the outline, and gathers its placemarks and shared styles into one flat document.
class Outline
{
public:
    explicit Outline(const pugi::xml_node& kml)
    {
        // The root's attributes come along because they declare the namespaces whose prefixes the
        // copied elements may use.
        pugi::xml_node root = _flat.append_child("kml");
        for (const pugi::xml_attribute& declaration : kml.attributes())
            root.append_copy(declaration);
        _flatItems = root.append_child("Document");
        // This comes last, since reading the children appends to `_flatItems`.
        readChildren(kml, items);
    }

    std::string flatDocument() const
    {
        std::ostringstream text;
        _flat.save(text, "", pugi::format_raw);
        return text.str();
    }

    std::list<KMLItem> items;
    // Indexed by the number that a placemark bears as its name in the flat document. The pointers
    // stay good while the tree grows, because a std::list does not move its elements.
    std::vector<KMLItem*> placemarks;

private:
    // Follows folders and documents down, so that `children` mirrors the nesting of the file while
    // the placemarks and shared styles all land in `_flatItems`. Elements of other kinds are
    // passed over.
    void readChildren(const pugi::xml_node& parent, std::list<KMLItem>& children)
    {
        for (const pugi::xml_node& element : parent.children()) {
            const std::string_view kind = element.name();
            if (kind == "Style" || kind == "StyleMap") {
                // A style without an id cannot be referred to from elsewhere. One inside a
                // placemark is copied along with it.
                if (element.attribute("id"))
                    _flatItems.append_copy(element);
            } else if (kind == "Placemark") {
                addPlacemark(element, readItem(element, children));
            } else if (kind == "Document" || kind == "Folder") {
                readChildren(element, readItem(element, children).children);
            }
        }
    }

    static KMLItem& readItem(const pugi::xml_node& element, std::list<KMLItem>& siblings)
    {
        KMLItem& item = siblings.emplace_back();
        item.name = element.child_value("name");
        item.visible = parse<bool>(element.child_value("visibility")).value_or(true);
        // The name must be read by now, as the viewpoint takes it over.
        readViewpoint(element, item);
        return item;
    }

    void addPlacemark(const pugi::xml_node& element, KMLItem& item)
    {
        pugi::xml_node copy = _flatItems.append_copy(element);
        // GDAL would take a camera for the geometry, and a data field called "Name" for the name.
        for (const char* unwanted : {"name", "Camera", "ExtendedData"})
            copy.remove_child(unwanted);
        // The size before the push is the index that the item is about to get: the first placemark
        // is named 0 and becomes placemarks[0].
        copy.prepend_child("name").text() = placemarks.size();
        placemarks.push_back(&item);
    }

    pugi::xml_document _flat;
    pugi::xml_node _flatItems;
};

std::optional<Color> colorOf(OGRStyleToolH tool, int parameter)
{
    int isUnset = true;
    const char* html = OGR_ST_GetParamStr(tool, parameter, &isUnset);
    return isUnset ? std::nullopt : Color::fromHTML(html);
}

float numberOf(OGRStyleToolH tool, int parameter, float whenUnset)
{
    int isUnset = true;
    const double number = OGR_ST_GetParamDbl(tool, parameter, &isUnset);
    return isUnset ? whenUnset : float(number);
}

// Applies one tool of a style string. A parameter that is unset keeps the value the style already
// has, except for the icon's colour, which becomes empty.
void readStylePart(OGRStyleToolH tool, KMLStyle& style)
{
    int isUnset = true;
    switch (OGR_ST_GetType(tool)) {
    case OGRSTCPen:
        // The unit must be set before the width is read, as OGR converts the width to it on
        // reading.
        OGR_ST_SetUnit(tool, OGRSTUPixel, 1);
        style.lineColor = colorOf(tool, OGRSTPenColor).value_or(style.lineColor);
        style.lineWidth = numberOf(tool, OGRSTPenWidth, style.lineWidth);
        break;
    case OGRSTCBrush:
        style.fillColor = colorOf(tool, OGRSTBrushFColor).value_or(style.fillColor);
        break;
    case OGRSTCSymbol:
        if (const char* file = OGR_ST_GetParamStr(tool, OGRSTSymbolId, &isUnset); !isUnset)
            style.iconFile = file;
        style.iconColor = colorOf(tool, OGRSTSymbolColor);
        style.iconScale = numberOf(tool, OGRSTSymbolSize, style.iconScale);
        break;
    case OGRSTCLabel:
        style.textColor = colorOf(tool, OGRSTLabelFColor).value_or(style.textColor);
        break;
    default:
        break;
    }
}

void readFeature(OGRFeature& feature, KMLItem& placemark)
{
    // The feature gives up ownership, so the geometry outlives it. It may be null.
    placemark.geometry.reset(feature.StealGeometry());
    placemark.altitudeMode = altitudeModeNamed(feature.GetFieldAsString("altitudeMode"));

    OGRStyleMgr parts;
    parts.InitStyleString(feature.GetStyleString());
    // A style string can hold several tools, such as a pen and a brush. GetPart() allocates each
    // one, and the caller must delete it.
    for (int index = 0; index < parts.GetPartCount(); ++index)
        if (const std::unique_ptr<OGRStyleTool> tool{parts.GetPart(index)})
            readStylePart(reinterpret_cast<OGRStyleToolH>(tool.get()), placemark.style);
}

// Has GDAL read the flat document and stores what it finds in the outline's items, through the
// pointers in `placemarks`. It throws when the document cannot be opened.
void readPlacemarks(const Outline& outline)
{
    registerGDALDrivers();
    const GDALErrors errors;
    // Lets LIBKML replace references to shared styles by their contents. The last argument makes
    // this override a value that is already set, and the old value returns at the end of the
    // scope.
    const CPLConfigOptionSetter resolveStyles("LIBKML_RESOLVE_STYLE", "YES", false);
    // Declared before the dataset, so that the dataset is closed before the file object is
    // destroyed.
    const MemoryFile file(outline.flatDocument());
    const char* const drivers[] = {"LIBKML", nullptr};
    const GDALDatasetUniquePtr dataset(GDALDataset::Open(file.name().c_str(), GDAL_OF_VECTOR, drivers));
    if (!dataset)
        throw std::runtime_error(errors.reason());
    // The number in "Name" leads each feature back to its item, so the order of layers and
    // features does not matter. A number out of range makes at() throw.
    for (OGRLayer* layer : dataset->GetLayers())
        for (const auto& feature : *layer)
            readFeature(*feature, *outline.placemarks.at(std::size_t(feature->GetFieldAsInteger("Name"))));
}

} // namespace

// Builds the tree of items in two passes: the outline supplies names, visibility, viewpoints and
// nesting, then GDAL supplies geometry and styles. Text that is not well-formed XML, or that lacks
// the root element, ends in an exception.
std::list<KMLItem> readKMLItems(const std::string& text)
{
    pugi::xml_document document;
    if (const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size()); !result)
        throw std::runtime_error(result.description() + (" at byte " + toString(result.offset)));
    if (!document.child("kml"))
        throw std::runtime_error("It has no <kml> element");

    // This must come before the outline is built, which copies the styles into the document that
    // GDAL reads.
    clearUnfilledPolygons(document);
    Outline outline(document.child("kml"));
    // A file of empty folders is valid, and its items are returned without asking GDAL.
    if (!outline.placemarks.empty())
        readPlacemarks(outline);
    return std::move(outline.items);
}

} // namespace osgEarth::Drivers

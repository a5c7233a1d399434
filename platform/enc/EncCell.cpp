/*
 * Converts between S-57 chart cells and plain Feature records, using GDAL's S57 driver in both
 * directions. ReadCell opens a cell and walks every layer. Each feature with a usable geometry
 * becomes a Feature through AddGeometry, TextField and RealField. The scale comes from DSID and
 * the coverage from M_COVR. WriteCell creates a cell and hands each NewFeature to a CellWriter,
 * which first writes the node and edge primitives a feature needs and then the feature record that
 * names them by id. Both paths share driver registration, which happens once per process.
 */
#include "EncCell.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

namespace enc {

// A default GeoBox is inverted (south 90, north -90, west 180, east -180), so the first point sets
// all four sides and later points only widen them.
void GeoBox::Extend(const GeoPoint& p) {
    south = std::min(south, p.lat);
    north = std::max(north, p.lat);
    west = std::min(west, p.lon);
    east = std::max(east, p.lon);
}

namespace {

void RegisterDrivers() {
    // call_once makes the registration run once even when cells are read or written from several
    // threads.
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// Lets DatasetPtr close the dataset with GDALClose on every return path of ReadCell and WriteCell.
struct DatasetCloser {
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

std::vector<GeoPoint> LinePoints(const OGRLineString& line) {
    std::vector<GeoPoint> points;
    points.reserve(static_cast<size_t>(line.getNumPoints()));
    // OGR keeps longitude in X and latitude in Y, so the order is swapped into GeoPoint's lat,
    // lon.
    for (int i = 0; i < line.getNumPoints(); ++i) points.push_back({line.getY(i), line.getX(i)});
    return points;
}

// Fills the feature's parts from an OGR geometry; false for a geometry the drawing cannot use.
bool AddGeometry(const OGRGeometry& geometry, Feature& f, std::vector<double>* depths) {
    // Multi geometries recurse once per member and succeed when at least one part was added; the
    // Geometry kind is whatever the last member set. Only point members record a depth, and only
    // when they carry a Z value. An empty multi geometry returns false.
    switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPoint: {
        const auto& p = *geometry.toPoint();
        f.geometry = Geometry::Point;
        f.parts.push_back({{p.getY(), p.getX()}});
        if (depths && p.Is3D()) depths->push_back(p.getZ());
        return true;
    }
    case wkbMultiPoint:
        for (const auto* p : *geometry.toMultiPoint()) AddGeometry(*p, f, depths);
        return !f.parts.empty();
    case wkbLineString:
        f.geometry = Geometry::Line;
        f.parts.push_back(LinePoints(*geometry.toLineString()));
        return true;
    case wkbMultiLineString:
        for (const auto* l : *geometry.toMultiLineString()) AddGeometry(*l, f, depths);
        return !f.parts.empty();
    case wkbPolygon:
        f.geometry = Geometry::Area;
        // Each ring becomes its own part, so the parts keep the polygon's ring order with the
        // exterior ring first.
        for (const auto* ring : *geometry.toPolygon()) f.parts.push_back(LinePoints(*ring));
        return true;
    case wkbMultiPolygon:
        for (const auto* poly : *geometry.toMultiPolygon()) AddGeometry(*poly, f, depths);
        return !f.parts.empty();
    default:
        return false;
    }
}

double RealField(const OGRFeature& feature, const char* name) {
    const int index = feature.GetFieldIndex(name);
    // A missing field and a field that is unset or null both give kNoValue (NaN), so callers test
    // with std::isnan rather than against zero.
    if (index < 0 || !feature.IsFieldSetAndNotNull(index)) return kNoValue;
    return feature.GetFieldAsDouble(index);
}

std::string TextField(const OGRFeature& feature, const char* name) {
    const int index = feature.GetFieldIndex(name);
    if (index < 0 || !feature.IsFieldSetAndNotNull(index)) return {};
    // List fields are joined with commas, e.g. the list 1, 3 becomes "1,3"; other field types use
    // OGR's text form.
    if (feature.GetFieldDefnRef(index)->GetType() == OFTStringList) {
        std::string joined;
        for (char** item = feature.GetFieldAsStringList(index); item && *item; ++item)
            joined += (joined.empty() ? "" : ",") + std::string(*item);
        return joined;
    }
    return feature.GetFieldAsString(index);
}

// Widens the feature's initially empty box over every point of every part; a feature without
// points keeps an empty box.
void ComputeBox(Feature& f) {
    for (const auto& part : f.parts)
        for (const auto& p : part) f.box.Extend(p);
}

}  // namespace

bool ReadCell(const std::string& path, Cell& out, std::string& error) {
    RegisterDrivers();
    const char* drivers[] = {"S57", nullptr};
    // The options split sounding sets into single points, give each sounding a depth, return chart
    // objects rather than primitives and apply update files; only the S57 driver may open the
    // file.
    const char* options[] = {"SPLIT_MULTIPOINT=ON", "ADD_SOUNDG_DEPTH=ON", "RETURN_PRIMITIVES=OFF",
                             "UPDATES=APPLY", nullptr};
    DatasetPtr ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers,
                                    options, nullptr));
    // On failure out is left untouched; it is reset only once the dataset is open.
    if (!ds) {
        error = "cannot read the chart cell " + path;
        return false;
    }
    out = Cell{};
    out.path = path;
    GeoBox coverage;
    // Each OGR layer holds one object class, so the layer name is the class acronym of every
    // feature in it.
    for (auto* layer : ds->GetLayers()) {
        const std::string cls = layer->GetName();
        for (auto& feature : *layer) {
            // The DSID record carries the compilation scale and no geometry, so it never becomes a
            // Feature; without DSPM_CSCL the scale stays 0.
            if (cls == "DSID") {
                const int index = feature->GetFieldIndex("DSPM_CSCL");
                if (index >= 0) out.scale = feature->GetFieldAsInteger(index);
                continue;
            }
            const OGRGeometry* geometry = feature->GetGeometryRef();
            if (!geometry) continue;
            Feature f;
            f.objectClass = cls;
            std::vector<double> depths;
            // Features without a geometry, or with one AddGeometry cannot use, are dropped.
            if (!AddGeometry(*geometry, f, &depths)) continue;
            f.name = TextField(*feature, "OBJNAM");
            f.colour = TextField(*feature, "COLOUR");
            // The numeric value depends on the class: VALDCO for contours, DRVAL1 for depth and
            // dredged areas, DEPTH for soundings and VALSOU for every other class, NaN when
            // absent.
            if (cls == "DEPCNT") f.value = RealField(*feature, "VALDCO");
            else if (cls == "DEPARE" || cls == "DRGARE") f.value = RealField(*feature, "DRVAL1");
            else if (cls == "SOUNDG") {
                f.value = RealField(*feature, "DEPTH");
                // A sounding without a DEPTH value falls back to the Z of its first point.
                if (std::isnan(f.value) && !depths.empty()) f.value = depths.front();
            } else f.value = RealField(*feature, "VALSOU");
            f.sector1 = RealField(*feature, "SECTR1");
            f.sector2 = RealField(*feature, "SECTR2");
            ComputeBox(f);
            // Coverage records widen the cell's coverage by their box corners and are not kept as
            // chart objects.
            if (cls == "M_COVR") {
                coverage.Extend({f.box.south, f.box.west});
                coverage.Extend({f.box.north, f.box.east});
                continue;
            }
            out.features.push_back(std::move(f));
        }
    }
    // Without M_COVR the coverage is the union of the feature boxes; a cell with neither stays
    // empty, and an empty box never intersects another.
    if (coverage.Empty()) {
        for (const auto& f : out.features) {
            coverage.Extend({f.box.south, f.box.west});
            coverage.Extend({f.box.north, f.box.east});
        }
    }
    out.coverage = coverage;
    return true;
}

namespace {

// Values written into RCNM fields to tell isolated nodes, connected nodes and edges apart; each
// goes with an id from m_nextPrimitive.
constexpr int kIsolatedNode = 110;
constexpr int kConnectedNode = 120;
constexpr int kEdge = 130;

// Writes NewFeatures into an open S57 dataset. It writes the primitives first, each with the next
// id from m_nextPrimitive, and then the feature record that lists their codes and ids. A primitive
// that fails to write only sets m_failed, and the Write that checks it reports the failure.
class CellWriter {
public:
    explicit CellWriter(GDALDataset& ds) : m_ds(ds) {}

    bool Write(const NewFeature& nf, std::string& error) {
        OGRLayer* layer = m_ds.GetLayerByName(nf.objectClass.c_str());
        // The class must be a layer the dataset offers; anything else is refused before any
        // primitive is written.
        if (!layer) {
            error = "unknown object class " + nf.objectClass;
            return false;
        }
        OGRFeature feature(layer->GetLayerDefn());
        std::vector<int> rcnm, rcid, ornt, usag, mask;
        if (nf.geometry == Geometry::Point) {
            // A point object must have exactly one non-empty part; that part may hold several
            // points, as for a sounding set, all written into one isolated node.
            if (nf.parts.size() != 1 || nf.parts[0].empty()) {
                error = nf.objectClass + ": a point object needs one part";
                return false;
            }
            rcnm.push_back(kIsolatedNode);
            rcid.push_back(IsolatedNode(nf.parts[0], nf.depths));
            ornt.push_back(255);
            usag.push_back(255);
            mask.push_back(255);
        } else {
            bool outer = true;
            for (const auto& part : nf.parts) {
                // Parts are checked while their edges are written, so edges made for earlier parts
                // stay in the dataset when a later part is refused.
                if (part.size() < 2) {
                    error = nf.objectClass + ": a line or ring needs two points or more";
                    return false;
                }
                rcnm.push_back(kEdge);
                rcid.push_back(Edge(part));
                ornt.push_back(1);
                // USAG marks the first part of an area as the exterior ring (1) and every later
                // part as interior (2); lines use 255. Example: a lake with two islands gets 1, 2,
                // 2.
                usag.push_back(nf.geometry == Geometry::Area ? (outer ? 1 : 2) : 255);
                mask.push_back(255);
                outer = false;
            }
        }
        // Feature ids count up from 1 per writer and serve as both RCID and FIDN.
        feature.SetField("RCID", ++m_nextFeature);
        feature.SetField("PRIM", nf.geometry == Geometry::Point ? 1 : nf.geometry == Geometry::Line ? 2 : 3);
        // GRUP is 1 only for LNDARE and DEPARE and 2 for every other class.
        feature.SetField("GRUP", nf.objectClass == "LNDARE" || nf.objectClass == "DEPARE" ? 1 : 2);
        feature.SetField("AGEN", 1);
        feature.SetField("FIDN", m_nextFeature);
        feature.SetField("FIDS", 1);
        SetList(feature, "NAME_RCNM", rcnm);
        SetList(feature, "NAME_RCID", rcid);
        SetList(feature, "ORNT", ornt);
        SetList(feature, "USAG", usag);
        SetList(feature, "MASK", mask);
        // Each attribute must match a field of the class's layer; the first unknown acronym fails
        // the whole feature before it is created.
        for (const auto& [key, value] : nf.attributes) {
            if (feature.GetFieldIndex(key.c_str()) < 0) {
                error = nf.objectClass + " has no attribute " + key;
                return false;
            }
            feature.SetField(key.c_str(), value.c_str());
        }
        // m_failed covers primitives written for this or any earlier feature, so once one fails,
        // every later Write fails too.
        if (m_failed || layer->CreateFeature(&feature) != OGRERR_NONE) {
            error = "cannot write " + nf.objectClass;
            return false;
        }
        return true;
    }

private:
    // Sets an integer list field by index to all values of the vector.
    static void SetList(OGRFeature& f, const char* name, const std::vector<int>& values) {
        f.SetField(f.GetFieldIndex(name), static_cast<int>(values.size()), values.data());
    }

    // Nodes of both kinds share m_nextPrimitive with edges, so ids are unique across all primitive
    // layers.
    int Node(int rcnm, const GeoPoint& p) {
        OGRLayer* layer = m_ds.GetLayerByName(rcnm == kIsolatedNode ? "IsolatedNode" : "ConnectedNode");
        OGRFeature node(layer->GetLayerDefn());
        const int id = ++m_nextPrimitive;
        node.SetField("RCNM", rcnm);
        node.SetField("RCID", id);
        OGRPoint point(p.lon, p.lat);
        node.SetGeometry(&point);
        if (layer->CreateFeature(&node) != OGRERR_NONE) m_failed = true;
        return id;
    }

    int IsolatedNode(const std::vector<GeoPoint>& points, const std::vector<double>& depths) {
        // A single point without depths becomes a plain node. Otherwise the points become one 3D
        // multipoint, with Z taken from depths by index and 0.0 for points past its end. Example:
        // three points and two depths give Z values d0, d1, 0.0.
        if (depths.empty() && points.size() == 1) return Node(kIsolatedNode, points[0]);
        OGRLayer* layer = m_ds.GetLayerByName("IsolatedNode");
        OGRFeature node(layer->GetLayerDefn());
        const int id = ++m_nextPrimitive;
        node.SetField("RCNM", kIsolatedNode);
        node.SetField("RCID", id);
        OGRMultiPoint multi;
        for (size_t i = 0; i < points.size(); ++i) {
            OGRPoint p(points[i].lon, points[i].lat, i < depths.size() ? depths[i] : 0.0);
            multi.addGeometry(&p);
        }
        node.SetGeometry(&multi);
        if (layer->CreateFeature(&node) != OGRERR_NONE) m_failed = true;
        return id;
    }

    // An edge between two connected nodes; a ring closes on one node.
    int Edge(const std::vector<GeoPoint>& points) {
        // A part counts as a ring only with three or more points whose first and last match
        // exactly; then both ends use one node.
        const bool ring = points.size() > 2 && points.front().lat == points.back().lat &&
                          points.front().lon == points.back().lon;
        const int start = Node(kConnectedNode, points.front());
        const int end = ring ? start : Node(kConnectedNode, points.back());
        OGRLayer* layer = m_ds.GetLayerByName("Edge");
        OGRFeature edge(layer->GetLayerDefn());
        const int id = ++m_nextPrimitive;
        edge.SetField("RCNM", kEdge);
        edge.SetField("RCID", id);
        OGRLineString line;
        // The edge geometry holds only the interior points, since the end points live in the
        // nodes. Example: a five-point ring stores points 1 to 3; a two-point line stores none.
        for (size_t i = 1; i + 1 < points.size(); ++i) line.addPoint(points[i].lon, points[i].lat);
        edge.SetGeometry(&line);
        edge.SetField("NAME_RCNM_0", kConnectedNode);
        edge.SetField("NAME_RCID_0", start);
        edge.SetField("ORNT_0", 255);
        edge.SetField("USAG_0", 255);
        // TOPI 1 marks the start node and 2 the end node; for a ring both name the same id.
        edge.SetField("TOPI_0", 1);
        edge.SetField("MASK_0", 255);
        edge.SetField("NAME_RCNM_1", kConnectedNode);
        edge.SetField("NAME_RCID_1", end);
        edge.SetField("ORNT_1", 255);
        edge.SetField("USAG_1", 255);
        edge.SetField("TOPI_1", 2);
        edge.SetField("MASK_1", 255);
        if (layer->CreateFeature(&edge) != OGRERR_NONE) m_failed = true;
        return id;
    }

    GDALDataset& m_ds;
    int m_nextFeature = 0;
    int m_nextPrimitive = 0;
    bool m_failed = false;
};

}  // namespace

bool WriteCell(const std::string& path, int scale, const std::vector<NewFeature>& features,
               std::string& error) {
    RegisterDrivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("S57");
    if (!driver) {
        error = "GDAL has no S57 driver";
        return false;
    }
    // The scale option string must outlive the Create call, since options only points into it.
    const std::string cscl = "S57_CSCL=" + std::to_string(scale);
    const char* options[] = {cscl.c_str(), "S57_AGEN=1", nullptr};
    // A vector dataset takes no raster size or bands, hence the zeros and GDT_Unknown; Create
    // takes char**, so the const array is cast.
    DatasetPtr ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown,
                                 const_cast<char**>(options)));
    if (!ds) {
        error = "cannot create the chart cell " + path;
        return false;
    }
    CellWriter writer(*ds);
    // Stops at the first failing feature with its reason in error; features written before it stay
    // in the dataset, which DatasetPtr closes on return.
    for (const auto& f : features)
        if (!writer.Write(f, error)) return false;
    return true;
}

}  // namespace enc

// Zorblux levels in Tiled: objects land on whole pixels as they are placed, and every object of a map
// is put on whole pixels as the map is saved, so an object dragged to a fraction can never overhang
// the arena by part of a pixel.
//
// Tiled keeps its snapping as a preference of its own, not in the project, so the extension turns
// View > Snapping > Snap to Pixels on when the project loads it. The snapping modes are one exclusive
// group: triggering Snap to Pixels sets it, it never turns it off.
tiled.trigger("SnapToPixels");

// A turned object keeps its corner: Tiled turns an object about its centre, which puts the corner
// on a fraction, and rounding it would move the object off where it was turned to.
function roundObject(object) {
  const x = Math.round(object.x), y = Math.round(object.y);
  const width = Math.round(object.width), height = Math.round(object.height);
  if (object.rotation === 0 && x !== object.x) object.x = x;
  if (object.rotation === 0 && y !== object.y) object.y = y;
  if (width !== object.width) object.width = width;
  if (height !== object.height) object.height = height;
  const points = object.polygon;
  if (points && points.length > 0) {
    const rounded = points.map(p => Qt.point(Math.round(p.x), Math.round(p.y)));
    if (rounded.some((p, i) => p.x !== points[i].x || p.y !== points[i].y)) object.polygon = rounded;
  }
}

function roundLayer(layer) {
  if (layer.isObjectLayer) {
    for (const object of layer.objects) roundObject(object);
  } else if (layer.isGroupLayer) {
    for (let i = 0; i < layer.layerCount; ++i) roundLayer(layer.layerAt(i));
  }
}

tiled.assetAboutToBeSaved.connect(asset => {
  if (!asset.isTileMap) return;
  asset.macro("Objects on whole pixels", () => {
    for (let i = 0; i < asset.layerCount; ++i) roundLayer(asset.layerAt(i));
  });
});

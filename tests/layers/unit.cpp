// One source for every library of the layer-check project.

mt000000.fol, charts

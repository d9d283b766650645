[Profile]
  Title="HLA-like genotypes of unknown phase at two loci"
  NbSamples=1
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=0
  RecessiveData=0
  LocusSeparator=WHITESPACE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="hla"
    SampleSize=60
    SampleData={
      i1 1 A2 B7
             A2 B7
      i2 1 A2 B7
             A3 B7
      i3 1 A2 B8
             A1 B8
      i4 1 A11 B51
             A3 B57
      i5 1 A3 B57
             A1 B57
      i6 1 A24 B57
             A11 B51
      i7 1 A1 B35
             A2 B51
      i8 1 A11 B7
             A11 B7
      i9 1 A11 B51
             A3 B7
      i10 1 A11 B51
             A3 B57
      i11 1 A2 B8
             A3 B57
      i12 1 A11 B51
             A11 B51
      i13 1 A3 B44
             A3 B57
      i14 1 A1 B8
             A2 B8
      i15 1 A11 B44
             A2 B57
      i16 1 A1 B51
             A3 B44
      i17 1 A11 B7
             A3 B57
      i18 1 A2 B51
             A3 B7
      i19 1 A3 B44
             A11 B7
      i20 1 A3 B44
             A2 B51
      i21 1 A3 B35
             A1 B8
      i22 1 A1 B8
             A11 B7
      i23 1 A24 B57
             A3 B57
      i24 1 A2 B51
             A1 B51
      i25 1 A3 B44
             A24 B57
      i26 1 A11 B7
             A3 B44
      i27 1 A11 B51
             A2 B7
      i28 1 A3 B44
             A11 B57
      i29 1 A3 B57
             A3 B7
      i30 1 A2 B8
             A3 B44
      i31 1 A24 B8
             A1 B8
      i32 1 A11 B7
             A11 B51
      i33 1 A11 B51
             A11 B7
      i34 1 A11 B44
             A3 B44
      i35 1 A3 B57
             A3 B7
      i36 1 A1 B8
             A11 B51
      i37 1 A3 B57
             A2 B7
      i38 1 A3 B44
             A3 B35
      i39 1 A2 B51
             A2 B51
      i40 1 A3 B44
             A3 B57
      i41 1 A3 B57
             A3 B7
      i42 1 A1 B8
             A2 B7
      i43 1 A1 B51
             A3 B57
      i44 1 A11 B51
             A11 B44
      i45 1 A11 B44
             A11 B44
      i46 1 A2 B8
             A11 B51
      i47 1 A3 B57
             A1 B8
      i48 1 A1 B8
             A1 B8
      i49 1 A11 B7
             A2 B8
      i50 1 A1 B35
             A3 B57
      i51 1 A2 B51
             A1 B8
      i52 1 A1 B35
             A3 B44
      i53 1 A1 B51
             A2 B8
      i54 1 A11 B7
             A3 B7
      i55 1 A2 B51
             A3 B7
      i56 1 A1 B8
             A2 B51
      i57 1 A3 B7
             A1 B57
      i58 1 A1 B35
             A11 B51
      i59 1 A3 B44
             A2 B7
      i60 1 A3 B57
             A11 B44
    }

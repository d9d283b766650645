[Profile]

	 Title="Pop genetics of two lakes"
	 NbSamples=2
	 GenotypicData=1
	 GameticPhase=0
	 DataType=STANDARD
	 LocusSeparator=WHITESPACE
	 MissingData="?"
# The names of the loci taken from the GenePop file are listed below as comments
# Loc1
# Loc2, Loc3


[Data]
	 [[Samples]]
		 SampleName= "Population1"
		 SampleSize=2
		 SampleData={
                     popova_1   1  1 1 3 
                                   2 2 3 
# error in definition of allele 12
                       ind2_2   1  2 120 ? 
                                   2 121 ? 
     }

		 SampleName= "Population2"
		 SampleSize=1
		 SampleData={
                       ind3_1   1  1 1 3 
                                   1 1 4 
     }

